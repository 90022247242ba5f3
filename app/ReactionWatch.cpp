/*
 * Listens to the current scene's reaction controller and acts on the ids it sends: a snapshot, a
 * quit request, or both. App calls Watch before each world step and reads ok after the loop.
 */
#include "app/ReactionWatch.h"

#include <algorithm>

#include "app/Snapshot.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/story/ReactionController.h"

std::string ReactionWatch::NumberedName(const std::string& file, int n) {
    if (file == "-") return file;
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
    const std::string number = "-" + std::to_string(n);
    return hasExtension ? file.substr(0, dot) + number + file.substr(dot) : file + number;
}

void ReactionWatch::Watch() {
    ReactionController* controller = ReactionController::instance;
    if (!controller || watched_.get() == controller) return;
    watched_ = controller;
    // The listener holds this pointer, so the object must outlive the controller's events.
    controller->reactionEvent.AddListener([this](const std::string& id) { Heard(id); });
}

void ReactionWatch::Heard(const std::string& id) {
    auto listed = [&](const std::vector<std::string>& ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // Snapshots come before the quit, so an id in both lists does both.
    if (listed(snapshotIds_)) {
        const std::string name = NumberedName(file_, ++written_);
        Debug::Log("Snapshot " + std::to_string(written_) + " on " + id + ": " + name);
        ok_ = WriteSnapshot(name) && ok_;
    }
    // Once a quit is pending, further quit ids are not logged.
    if (listed(quitIds_) && !Application::quitRequested()) {
        Debug::Log("Quit on " + id);
        Application::Quit();
    }
}
