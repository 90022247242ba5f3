/*
 * Records each non-null command list's name, then runs it if an executor exists.
 */
#include "engine/render/ScriptableRenderContext.h"

#include "engine/render/CommandBuffer.h"

void ScriptableRenderContext::ExecuteCommandBuffer(CommandBuffer* cmd) {
    if (!cmd) return;
    executed_.push_back(cmd->name);
    if (executor_) executor_(*cmd);
}
