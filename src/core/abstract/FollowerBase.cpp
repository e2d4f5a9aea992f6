#include "core/abstract/FollowerBase.h"

#include "core/scene/RootContext.h"

namespace core {

FollowerBase::FollowerBase(RootContext* rootContext) : ChildBase(rootContext) {}

FollowerBase::~FollowerBase() = default;

void FollowerBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(16);
}

bool FollowerBase::IsOfType(int code) const {
    return code == 16 || ChildBase::IsOfType(code);
}

void FollowerBase::AddToContext() {
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::FollowerList, this);
}

void FollowerBase::RemoveFromContext() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::FollowerList, this);
}

} // namespace core
