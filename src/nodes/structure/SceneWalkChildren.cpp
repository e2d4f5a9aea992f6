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

// Drawing and 3D picking follow the order list; the 2D pick reverses it where it picks.
void CollectOrdered(const OrderedGroup& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    if (walk != ChildWalk::Render && walk != ChildWalk::Pick)
        return AddAll(node.GetChildrenField(), out);
    const std::vector<NodeBase*> ordered = node.GetDrawOrder();
    out.insert(out.end(), ordered.begin(), ordered.end());
}

// A form that failed its check is laid out by nothing, so nothing of it is drawn or picked.
bool SkipsFailedForm(const NodeBase& node, ChildWalk walk) {
    return walk != ChildWalk::Collide && walk != ChildWalk::Bind && node.HasFlag(NodeBase::FlagInvalid) &&
           dynamic_cast<const Form*>(&node);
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

} // namespace

void SceneWalkChildren::Collect(const NodeBase& node, ChildWalk walk, std::vector<NodeBase*>& out) {
    if (const auto* choice = dynamic_cast<const Switch*>(&node))
        return CollectSwitch(*choice, walk, out);
    if (const auto* lod = dynamic_cast<const LOD*>(&node))
        return CollectLod(*lod, walk, out);
    if (const auto* geoLod = dynamic_cast<const GeoLOD*>(&node))
        return CollectGeoLod(*geoLod, walk, out);
    if (const auto* collision = dynamic_cast<const Collision*>(&node))
        return CollectCollision(*collision, walk, out);
    if (const auto* embedded = dynamic_cast<const Inline*>(&node))
        return CollectInline(*embedded, walk, out);
    if (const auto* ordered = dynamic_cast<const OrderedGroup*>(&node))
        return CollectOrdered(*ordered, walk, out);
    if (const auto* layer = dynamic_cast<const CADLayer*>(&node))
        return CollectCadLayer(*layer, walk, out);
    if (const auto* face = dynamic_cast<const CADFace*>(&node))
        return AddOne(face->shape.GetNode(), out);
    if (const auto* wrapper = dynamic_cast<const RenderShape*>(&node))
        return AddOne(wrapper->shape.GetNode(), out);
    if (const auto* group = dynamic_cast<const Group3DBase*>(&node))
        return AddAll(group->GetChildrenField(), out);
    if (SkipsFailedForm(node, walk))
        return;
    if (const auto* group = dynamic_cast<const Group2DBase*>(&node))
        return AddAll(group->GetChildrenField(), out);
    if (const auto* staticGroup = dynamic_cast<const StaticGroup*>(&node))
        return AddAll(staticGroup->children, out);
    if (const auto* root = dynamic_cast<const RootNode*>(&node))
        return AddAll(root->GetChildren(), out);
}

} // namespace core
