#include "core/abstract/FrameWalks.h"

#include "core/abstract/FollowerBase.h"
#include "core/abstract/ScriptBase.h"
#include "core/abstract/TimeDependentBase.h"
#include "core/scene/NodeList.h"
#include "core/scene/RootContext.h"

#include <vector>

namespace core {

namespace {

// Runs step on each node of the list picked from every context, this one first, and counts the trues.
template <class List, class Step> int FrameWalk(RootContext& context, List list, Step step) {
    int count = 0;
    list(context).ForEach([&](NodeBase* node) {
        if (step(node))
            ++count;
    });
    // A copy: a step may attach or detach Inline scenes.
    std::vector<RootContext*> children = context.GetChildContexts();
    for (RootContext* child : children)
        count += FrameWalk(*child, list, step);
    return count;
}

} // namespace

void FrameWalks::InitializeScripts(RootContext& context) {
    context.GetFrameList(RootContext::NewScriptList).ForEach([](NodeBase* node) {
        static_cast<ScriptBase*>(node)->Load();
    });
    while (NodeBase* node = context.GetFrameList(RootContext::NewScriptList).PopFront())
        static_cast<ScriptBase*>(node)->Initialize();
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
        [](NodeBase* node) { return static_cast<TimeDependentBase*>(node)->Update(); });
}

int FrameWalks::UpdateFollowers(RootContext& context) {
    return FrameWalk(
        context, [](RootContext& c) -> NodeList& { return c.GetFrameList(RootContext::FollowerList); },
        [](NodeBase* node) { return static_cast<FollowerBase*>(node)->Update(); });
}

} // namespace core
