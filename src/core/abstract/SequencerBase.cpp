#include "core/abstract/SequencerBase.h"

namespace core {

SequencerBase::SequencerBase(RootContext* rootContext) : ChildBase(rootContext) {}

SequencerBase::~SequencerBase() = default;

void SequencerBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(49);
}

bool SequencerBase::IsOfType(int code) const {
    return code == 49 || ChildBase::IsOfType(code);
}

} // namespace core
