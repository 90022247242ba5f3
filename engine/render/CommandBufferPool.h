#pragma once
#include <string>

class CommandBuffer;

// Reuses command lists between frames.
class CommandBufferPool {
public:
    static CommandBuffer* Get(const std::string& name);
    static void Release(CommandBuffer* cmd);
};
