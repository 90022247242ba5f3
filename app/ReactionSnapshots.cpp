/*
 * Follows the current scene's reaction controller and writes a numbered snapshot whenever a listed
 * id is sent.
 */
#include "app/ReactionSnapshots.h"

#include <algorithm>

#include "app/Snapshot.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/story/ReactionController.h"

std::string ReactionSnapshots::NumberedName(const std::string& file, int n) {
    if (file == "-") return file;
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    // A dot counts only inside the last path part and not as its first character: "run.d/state"
    // gives "run.d/state-2".
    const bool hasExtension = dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
    const std::string number = "-" + std::to_string(n);
    return hasExtension ? file.substr(0, dot) + number + file.substr(dot) : file + number;
}

void ReactionSnapshots::Watch() {
    ReactionController* controller = ReactionController::instance;
    // Listening twice to one controller would write each snapshot twice.
    if (!controller || watched_.get() == controller) return;
    watched_ = controller;
    controller->reactionEvent.AddListener([this](const std::string& id) { Heard(id); });
}

void ReactionSnapshots::Heard(const std::string& id) {
    if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) return;
    const std::string name = NumberedName(file_, ++written_);
    Debug::Log("Snapshot " + std::to_string(written_) + " on " + id + ": " + name);
    // The write stands first so that an earlier failure does not skip it.
    ok_ = WriteSnapshot(name) && ok_;
}
