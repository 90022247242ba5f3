#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"

class ReactionController;

// --dump-state-on: writes a numbered snapshot each time the game sends one of the given reaction
// ids, so that a long run can be read back moment by moment (after each night, at the credits).
// The scene's reaction controller is looked up again after every scene load.
class ReactionSnapshots {
public:
    ReactionSnapshots(std::string file, std::vector<std::string> ids) : file_(std::move(file)), ids_(std::move(ids)) {}
    // Once a frame: listens to the reaction controller of the scene now running.
    void Watch();
    // Whether every snapshot so far was written.
    bool ok() const { return ok_; }
    // "state.json" and 2 give "state-2.json"; standard output stays "-".
    static std::string NumberedName(const std::string& file, int n);

private:
    void Heard(const std::string& id);

    std::string file_;
    std::vector<std::string> ids_;
    Ref<ReactionController> watched_;
    int written_ = 0;
    bool ok_ = true;
};
