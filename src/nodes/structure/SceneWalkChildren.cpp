#include "nodes/structure/SceneWalkChildren.h"

#include "core/abstract/Group2DBase.h"
#include "core/abstract/Group3DBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootNode.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/appearance/RenderShape.h"
#include "nodes/structure/CADFace.h"
#include "nodes/structure/CADLayer.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "nodes/structure/OrderedGroup.h"
#include "nodes/structure/StaticGroup.h"
#include "nodes/structure/Switch.h"

#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace core {

namespace {

using ChildWalk = SceneWalkChildren::Walk;

void AddAll(const MFGenericNode& children, std::vector<NodeBase*>& out) {
    for (const SPtr<NodeBase>& child : children.GetNodes())
        if (child)
            out.push_back(child.Get());
}

void AddOne(NodeBase* child, std::vector<NodeBase*>& out) {
    if (child)
        out.push_back(child);
}

// Cache building and binding reach every child, so that a later choice finds its child ready.
bool ReachesAll(ChildWalk walk) {
    return walk == ChildWalk::BuildCaches || walk == ChildWalk::Bind;
}

void CollectSwitch(const Switch& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    if (ReachesAll(walk))
        AddAll(node.GetChildrenField(), out);
    else
        AddOne(node.GetChosenChild(), out);
}

void CollectLod(const LOD& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    if (ReachesAll(walk)) {
        AddAll(node.GetChildrenField(), out);
        return;
    }
    const int32_t level = node.GetLevel();
    if (level >= 0)
        AddOne(node.GetChildrenField().GetNode(static_cast<uint64_t>(level)), out);
}

void CollectCollision(const Collision& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    if (walk != ChildWalk::Collide) {
        AddAll(node.GetChildrenField(), out);
        return;
    }
    if (!node.enabled.GetValue())
        return;
    if (NodeBase* proxy = node.proxy.GetNode())
        out.push_back(proxy);
    else
        AddAll(node.GetChildrenField(), out);
}

void CollectInline(const Inline& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    const int32_t state = node.GetState();
    bool enter = false;
    switch (walk) {
    case ChildWalk::Render:
        enter = state == Inline::StateInUse;
        break;
    case ChildWalk::Pick:
        enter = node.IsLoaded() && state > Inline::StateAttempted && state != Inline::StateFailed;
        break;
    case ChildWalk::Collide:
        enter = node.GetLoad();
        break;
    case ChildWalk::BuildCaches:
    case ChildWalk::Bind:
        enter = node.IsLoaded() && state != Inline::StateFailed;
        break;
    }
    if (enter)
        AddAll(node.GetContent(), out);
}

// Walks other than cache building and binding follow the level the render preparation chose last.
void CollectGeoLod(const GeoLOD& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    const bool all = ReachesAll(walk);
    if (all || node.GetLevel() != 0)
        AddAll(node.rootNode, out);
    if (all || node.GetLevel() == 0)
        for (int tile = 0; tile < GeoLOD::kTileCount; ++tile)
            AddAll(node.GetTiles(tile), out);
}

void AddDrawOrder(const OrderedGroup& node, std::vector<NodeBase*>& out) {
    const std::vector<NodeBase*> ordered = node.GetDrawOrder();
    out.insert(out.end(), ordered.begin(), ordered.end());
}

// Collision takes the order the drawing sorted, so a group with an order that was never drawn holds
// nothing to collide with yet.
void CollectOrderedForCollision(const OrderedGroup& node, std::vector<NodeBase*>& out) {
    if (node.order.GetValue().empty())
        return AddAll(node.GetChildrenField(), out);
    if (node.GetRenderCache())
        AddDrawOrder(node, out);
}

// Drawing and 3D picking follow the order list; the 2D pick reverses it where it picks.
void CollectOrdered(const OrderedGroup& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    if (walk == ChildWalk::Collide)
        return CollectOrderedForCollision(node, out);
    if (walk != ChildWalk::Render && walk != ChildWalk::Pick)
        return AddAll(node.GetChildrenField(), out);
    AddDrawOrder(node, out);
}

// Hidden children are out of drawing, picking and collision; cache building and binding still reach them.
void CollectCadLayer(const CADLayer& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    const MFGenericNode& children = node.GetChildrenField();
    if (ReachesAll(walk))
        return AddAll(children, out);
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        if (node.IsShown(i))
            AddOne(children.GetNode(i), out);
}

// Which rule a node's class follows. Found once per class with the casts below and then looked up by
// the class's type information, so a walk pays no cast per node.
enum class ChildRule : uint8_t {
    None,
    Switch,
    Lod,
    GeoLod,
    Collision,
    Inline,
    Ordered,
    CadLayer,
    CadFace,
    RenderShape,
    Group3D,
    Group2D,
    Form2D,
    StaticGroup,
    Root
};

ChildRule FindRule(const NodeBase& node) {
    if (dynamic_cast<const Switch*>(&node))
        return ChildRule::Switch;
    if (dynamic_cast<const LOD*>(&node))
        return ChildRule::Lod;
    if (dynamic_cast<const GeoLOD*>(&node))
        return ChildRule::GeoLod;
    if (dynamic_cast<const Collision*>(&node))
        return ChildRule::Collision;
    if (dynamic_cast<const Inline*>(&node))
        return ChildRule::Inline;
    if (dynamic_cast<const OrderedGroup*>(&node))
        return ChildRule::Ordered;
    if (dynamic_cast<const CADLayer*>(&node))
        return ChildRule::CadLayer;
    if (dynamic_cast<const CADFace*>(&node))
        return ChildRule::CadFace;
    if (dynamic_cast<const RenderShape*>(&node))
        return ChildRule::RenderShape;
    if (dynamic_cast<const Group3DBase*>(&node))
        return ChildRule::Group3D;
    if (dynamic_cast<const Group2DBase*>(&node))
        return dynamic_cast<const Form*>(&node) ? ChildRule::Form2D : ChildRule::Group2D;
    if (dynamic_cast<const StaticGroup*>(&node))
        return ChildRule::StaticGroup;
    if (dynamic_cast<const RootNode*>(&node))
        return ChildRule::Root;
    return ChildRule::None;
}

// Per thread, since readers on loading threads walk too; a handful of classes, read far more than written.
ChildRule RuleOf(const NodeBase& node) {
    thread_local std::unordered_map<std::type_index, ChildRule> rules;
    const std::type_index type(typeid(node));
    const auto found = rules.find(type);
    if (found != rules.end())
        return found->second;
    const ChildRule rule = FindRule(node);
    rules.emplace(type, rule);
    return rule;
}

// A form that failed its check is laid out by nothing, so nothing of it is drawn or picked.
bool SkipsFailedForm(const NodeBase& node, ChildWalk walk) {
    return walk != ChildWalk::Collide && walk != ChildWalk::Bind && node.HasFlag(NodeBase::FlagInvalid);
}

} // namespace

void SceneWalkChildren::Collect(const NodeBase& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    switch (RuleOf(node)) {
    case ChildRule::Switch:
        return CollectSwitch(static_cast<const Switch&>(node), walk, out);
    case ChildRule::Lod:
        return CollectLod(static_cast<const LOD&>(node), walk, out);
    case ChildRule::GeoLod:
        return CollectGeoLod(static_cast<const GeoLOD&>(node), walk, out);
    case ChildRule::Collision:
        return CollectCollision(static_cast<const Collision&>(node), walk, out);
    case ChildRule::Inline:
        return CollectInline(static_cast<const Inline&>(node), walk, out);
    case ChildRule::Ordered:
        return CollectOrdered(static_cast<const OrderedGroup&>(node), walk, out);
    case ChildRule::CadLayer:
        return CollectCadLayer(static_cast<const CADLayer&>(node), walk, out);
    case ChildRule::CadFace:
        return AddOne(static_cast<const CADFace&>(node).shape.GetNode(), out);
    case ChildRule::RenderShape:
        return AddOne(static_cast<const RenderShape&>(node).shape.GetNode(), out);
    case ChildRule::Group3D:
        return AddAll(static_cast<const Group3DBase&>(node).GetChildrenField(), out);
    case ChildRule::Form2D:
        if (SkipsFailedForm(node, walk))
            return;
        [[fallthrough]];
    case ChildRule::Group2D:
        return AddAll(static_cast<const Group2DBase&>(node).GetChildrenField(), out);
    case ChildRule::StaticGroup:
        return AddAll(static_cast<const StaticGroup&>(node).children, out);
    case ChildRule::Root:
        return AddAll(static_cast<const RootNode&>(node).GetChildren(), out);
    case ChildRule::None:
        return;
    }
}

} // namespace core
