#pragma once
#include <functional>
#include <string>
#include <vector>

class CommandBuffer;

// What a custom pass hands its command lists to. The renderer gives it a device to run them on;
// without one (a pipeline run with no GPU) the lists are only recorded.
class ScriptableRenderContext {
public:
    using Executor = std::function<void(const CommandBuffer&)>;

    ScriptableRenderContext() = default;
    explicit ScriptableRenderContext(Executor executor) : executor_(std::move(executor)) {}

    void ExecuteCommandBuffer(CommandBuffer* cmd);
    void Submit() {}

    // The names of the command lists run through this context, in order.
    const std::vector<std::string>& executed() const { return executed_; }

private:
    Executor executor_;
    std::vector<std::string> executed_;
};
