#include "core/abstract/SoundBase.h"

#include "core/scene/RootContext.h"

namespace core {

SoundBase::SoundBase(RootContext* rootContext) : ChildBase(rootContext) {
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::SoundList, this);
}

SoundBase::~SoundBase() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::SoundList, this);
}

void SoundBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(52);
}

bool SoundBase::IsOfType(int code) const {
    return code == 52 || ChildBase::IsOfType(code);
}

} // namespace core
