#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"

class ReactionController;

// --dump-state-on and --quit-on: writes a numbered snapshot each time the game sends one of the
// snapshot ids, so that a long run can be read back moment by moment (after each night, at the
// credits), and ends the run at the end of the frame in which a quit id is first sent. The
// scene's reaction controller is looked up again after every scene load.
class ReactionWatch {
public:
    ReactionWatch(std::string file, std::vector<std::string> snapshotIds, std::vector<std::string> quitIds)
        : file_(std::move(file)), snapshotIds_(std::move(snapshotIds)), quitIds_(std::move(quitIds)) {}
    // Once a frame: listens to the reaction controller of the scene now running.
    void Watch();
    // Whether every snapshot so far was written.
    bool ok() const { return ok_; }
    // "state.json" and 2 give "state-2.json"; standard output stays "-".
    static std::string NumberedName(const std::string& file, int n);

private:
    void Heard(const std::string& id);

    std::string file_;
    std::vector<std::string> snapshotIds_;
    std::vector<std::string> quitIds_;
    Ref<ReactionController> watched_;
    int written_ = 0;
    bool ok_ = true;
};
