/*
 * Ties a world information node to its scene's root for the node's lifetime. The constructor takes
 * the root's slot if it is still free, and the destructor frees it if this node still holds it, so
 * a later node neither displaces the first nor clears its entry.
 */
#include "nodes/structure/WorldInfo.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"

namespace core {

namespace {

// Null when the context is absent or is not a RootNode, so both callers test the result.
RootNode* SceneRootOf(const NodeBase& node) {
    return dynamic_cast<RootNode*>(node.GetRootContext(false));
}

} // namespace

WorldInfo::WorldInfo(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeWorldInfo);
    RootNode* root = SceneRootOf(*this);
    if (root && !root->GetWorldInfo())
        root->SetWorldInfo(this);
}

WorldInfo::~WorldInfo() {
    DeleteOutputRoutes();
    RootNode* root = SceneRootOf(*this);
    if (root && root->GetWorldInfo() == this)
        root->SetWorldInfo(nullptr);
}

void WorldInfo::BuildFieldTable(FieldTable<WorldInfo>& table) {
    table.SetName("WorldInfo");
    table.AddEntry(FieldCode::MFString, "info", AccessCode::InitializeOnly, &WorldInfo::info,
                   &WorldInfo::SetInfo);
    table.AddEntry(FieldCode::SFString, "title", AccessCode::InitializeOnly, &WorldInfo::title,
                   &WorldInfo::SetTitle);
    table.AddMetadataEntry();
}

void WorldInfo::SetInfo(NodeField* value) {
    StoreSameType(info, value);
}

void WorldInfo::SetTitle(NodeField* value) {
    StoreSameType(title, value);
}

} // namespace core
