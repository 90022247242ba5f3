/*
 * Gives objects rising ids and empties their shared handle on destruction.
 */
#include "engine/scene/Object.h"

namespace {
uint64_t g_nextInstanceId = 1;
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), id_(g_nextInstanceId++) { handle_->ptr = this; }

Object::~Object() { handle_->ptr = nullptr; }
