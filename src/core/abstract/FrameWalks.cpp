#include "core/abstract/FrameWalks.h"

#include "core/abstract/FollowerBase.h"
#include "core/abstract/ScriptBase.h"
#include "core/abstract/TimeDependentBase.h"
#include "core/scene/NodeList.h"
#include "core/scene/RootContext.h"

#include <vector>

namespace core {

namespace {

// A timer's clock reads fields spread over its whole object: a TimeSensor's first 512 bytes.
constexpr size_t kTimerBytes = 512;

// Runs step on each node of the list picked from every context, this one first, and counts the trues.
// objectBytes of the nodes a few places ahead are asked for.
template <class List, class Step>
int FrameWalk(RootContext& context, List list, Step step, size_t objectBytes = 1) {
    int count = 0;
    list(context).ForEach(
        [&](NodeBase* node) {
            if (step(node))
                ++count;
        },
        objectBytes);
    // A copy: a step may attach or detach Inline scenes.
    std::vector<RootContext*> children = context.GetChildContexts();
    for (RootContext* child : children)
        count += FrameWalk(*child, list, step, objectBytes);
    return count;
}

} // namespace

void FrameWalks::InitializeScripts(RootContext& context) {
    // Scripts made while a world is torn down do not start: their own shutdown would make more as they go.
    if (ScriptBase::IsWorldClosing())
        return;
    context.GetFrameList(RootContext::NewScriptList).ForEach([](NodeBase* node) {
        static_cast<ScriptBase*>(node)->Load();
    });
    // A script whose top-level code asked for this walk (making nodes from text) is still being made.
    std::vector<NodeBase*> loading;
    while (NodeBase* node = context.GetFrameList(RootContext::NewScriptList).PopFront()) {
        auto* script = static_cast<ScriptBase*>(node);
        if (script->IsLoading())
            loading.push_back(node);
        else
            script->Initialize();
    }
    for (NodeBase* node : loading)
        context.QueueScript(node);
    std::vector<RootContext*> children = context.GetChildContexts();
    for (RootContext* child : children)
        InitializeScripts(*child);
}

int FrameWalks::PrepareEvents(RootContext& context) {
    return FrameWalk(
        context, [](RootContext& c) -> NodeList& { return c.GetFrameList(RootContext::ScriptList); },
        [](NodeBase* node) { return static_cast<ScriptBase*>(node)->PrepareEvents(); });
}

int FrameWalks::EventsProcessed(RootContext& context) {
    return FrameWalk(
        context, [](RootContext& c) -> NodeList& { return c.GetFrameList(RootContext::ScriptList); },
        [](NodeBase* node) { return static_cast<ScriptBase*>(node)->EventsProcessed(); });
}

int FrameWalks::UpdateTimeDependents(RootContext& context) {
    return FrameWalk(
        context, [](RootContext& c) -> NodeList& { return c.GetFrameList(RootContext::TimeDependentList); },
        [](NodeBase* node) { return static_cast<TimeDependentBase*>(node)->Update(); }, kTimerBytes);
}

int FrameWalks::UpdateFollowers(RootContext& context) {
    return FrameWalk(
        context, [](RootContext& c) -> NodeList& { return c.GetFrameList(RootContext::FollowerList); },
        [](NodeBase* node) { return static_cast<FollowerBase*>(node)->Update(); });
}

} // namespace core
