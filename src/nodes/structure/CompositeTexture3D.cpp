/*
 * Sets up a navigable 3D scene drawn into a texture, with four node fields tied to the sub-scene
 * and the shared entries added to its table.
 */
#include "nodes/structure/CompositeTexture3D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CompositeTexture3D::CompositeTexture3D(RootContext* rootContext)
    : CompositeTextureNode(rootContext, SubScene::Navigable), background(this), fog(this),
      navigationInfo(this), viewpoint(this) {
    SetNodeType(NodeTypeCompositeTexture3D);
    m_subScene.FollowTops({background, fog, navigationInfo, viewpoint});
}

CompositeTexture3D::~CompositeTexture3D() {
    m_renderCache.reset();
    // The sub-scene was given the four node fields, which are destroyed before it, so it is
    // detached while they still exist.
    m_subScene.Detach();
    DeleteOutputRoutes();
}

void CompositeTexture3D::BuildFieldTable(FieldTable<CompositeTexture3D>& table) {
    using C = CompositeTexture3D;
    table.SetName(kClassName);
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    AddTargetSizeEntries(table);
    // SetTargetSetting also drops the render cache, so a new sample count leads to a new target.
    table.AddEntry(FieldCode::SFInt32, "samples", AccessCode::InputOutput, &C::samples,
                   [](C& node, NodeField* value) { node.SetTargetSetting(node.samples, value); });
    AddBoundNodeEntries(table);
    AddModeEntries(table);
}

} // namespace core
