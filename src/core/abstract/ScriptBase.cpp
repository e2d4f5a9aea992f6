#include "core/abstract/ScriptBase.h"

#include "core/scene/RootContext.h"

namespace core {

namespace {
thread_local int t_runningShutdowns = 0;
thread_local int t_closingWorlds = 0;
} // namespace

bool ScriptBase::IsWorldClosing() {
    return t_closingWorlds > 0;
}

ScriptBase::WorldClosingScope::WorldClosingScope() {
    ++t_closingWorlds;
}

ScriptBase::WorldClosingScope::~WorldClosingScope() {
    --t_closingWorlds;
}

ScriptBase::ShutdownScope::ShutdownScope(bool worldLivesOn) : m_closes(!worldLivesOn || t_runningShutdowns > 0) {
    ++t_runningShutdowns;
    if (m_closes)
        ++t_closingWorlds;
}

ScriptBase::ShutdownScope::~ShutdownScope() {
    if (m_closes)
        --t_closingWorlds;
    --t_runningShutdowns;
}

ScriptBase::ScriptBase(RootContext* rootContext) : NodeBase(rootContext) {
    if (rootContext)
        rootContext->AddMadeScript(this);
}

ScriptBase::~ScriptBase() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveMadeScript(this);
}

// A Script is also a URL object, although the URL interface is not one of its bases.
void ScriptBase::GetTypes(std::vector<int>& types) const {
    types.push_back(62);
    NodeBase::GetTypes(types);
    types.push_back(47);
}

bool ScriptBase::IsOfType(int code) const {
    return code == 47 || code == 62 || NodeBase::IsOfType(code);
}

void ScriptBase::AddToContext() {
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::ScriptList, this);
}

void ScriptBase::RemoveFromContext() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::ScriptList, this);
}

} // namespace core
