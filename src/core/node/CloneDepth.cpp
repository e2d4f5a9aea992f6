#include "core/node/CloneDepth.h"

#include "core/node/NodeBase.h"

namespace core {

thread_local uint32_t CloneDepth::t_levels = 0;
thread_local uint32_t CloneDepth::t_settled = 0;
thread_local bool CloneDepth::t_cut = false;

CloneDepth::Level::Level() {
    ++t_levels;
}

CloneDepth::Level::~Level() {
    --t_levels;
}

CloneDepth::Settled::Settled() {
    ++t_settled;
}

CloneDepth::Settled::~Settled() {
    --t_settled;
}

bool CloneDepth::Inside() {
    return t_levels > 0 || t_settled > 0;
}

bool CloneDepth::AtLimit() {
    return t_levels >= NodeBase::kMaxHeight;
}

void CloneDepth::NoteCut() {
    t_cut = true;
}

bool CloneDepth::TakeCut() {
    const bool cut = t_cut;
    t_cut = false;
    return cut;
}

} // namespace core
