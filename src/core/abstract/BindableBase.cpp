#include "core/abstract/BindableBase.h"

#include "core/module/BrowserContext.h"
#include "core/scene/RootContext.h"

namespace core {

BindableBase::BindableBase(RootContext* rootContext) : NodeBase(rootContext) {}

BindableBase::~BindableBase() = default;

void BindableBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(3);
}

bool BindableBase::IsOfType(int code) const {
    return code == 3 || NodeBase::IsOfType(code);
}

void BindableBase::SetBind() {
    RootContext* context = GetRootContext(false);
    if (!m_setBind.GetValue()) {
        if (context)
            context->UnbindFromLayers(this);
        return;
    }
    if (RequestBind(this, false))
        return;
    // No layer owner above took it: the scene's own stacks take it when nothing is bound there yet.
    if (context && !IsInProtoDefinition())
        context->RequestBind(this, true);
}

void BindableBase::SendBound(bool bound) {
    m_isBound.SetValueAndNotify(bound);
    BrowserContext* browser = GetBrowserContext();
    m_bindTime.SetValueAndNotify(browser ? browser->GetEventTime() : 0.0);
}

} // namespace core
