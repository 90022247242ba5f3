/*
 * Lends out command lists and takes them back for reuse. The pool owns the lists for the life of
 * the program, and free holds those not lent out.
 */
#include "engine/render/CommandBufferPool.h"

#include <memory>
#include <vector>

#include "engine/render/CommandBuffer.h"

namespace {
struct Pool {
    std::vector<std::unique_ptr<CommandBuffer>> all;
    std::vector<CommandBuffer*> free;
};
Pool& pool() {
    static Pool p;
    return p;
}
}  // namespace

CommandBuffer* CommandBufferPool::Get(const std::string& name) {
    auto& p = pool();
    CommandBuffer* c;
    if (p.free.empty()) {
        p.all.push_back(std::make_unique<CommandBuffer>());
        c = p.all.back().get();
    } else {
        c = p.free.back();
        p.free.pop_back();
    }
    c->name = name;
    c->Clear();
    return c;
}

void CommandBufferPool::Release(CommandBuffer* cmd) {
    if (!cmd) return;
    cmd->Clear();
    // Release a list once per Get: a second entry in free would hand the same list to two users.
    pool().free.push_back(cmd);
}
