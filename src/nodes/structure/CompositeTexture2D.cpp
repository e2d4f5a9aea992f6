/*
 * Sets up a 2D scene drawn into a texture: the constructor ties the background field to the
 * sub-scene, the table joins the 2D children with the shared size and mode entries, and
 * GetPickPoint turns texture coordinates into scene coordinates.
 */
#include "nodes/structure/CompositeTexture2D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CompositeTexture2D::CompositeTexture2D(RootContext* rootContext)
    : CompositeTextureNode(rootContext, SubScene::Flat), background(this), viewport(this) {
    SetNodeType(NodeTypeCompositeTexture2D);
    m_subScene.FollowBackground2D(background);
}

CompositeTexture2D::~CompositeTexture2D() {
    m_renderCache.reset();
    // m_subScene belongs to the base class and outlives background, which it was handed in the
    // constructor, so it is detached here while background still exists.
    m_subScene.Detach();
    DeleteOutputRoutes();
}

void CompositeTexture2D::BuildFieldTable(FieldTable<CompositeTexture2D>& table) {
    using C = CompositeTexture2D;
    table.SetName(kClassName);
    AddChildren2DEntries(table);
    AddTargetSizeEntries(table);
    // The sample count takes effect when the target is next built.
    table.AddEntry(FieldCode::SFInt32, "samples", AccessCode::InputOutput, &C::samples,
                   [](C& node, NodeField* value) { StoreDelivered(node.samples, value); });
    table.AddEntry(FieldCode::SFNode, "background", AccessCode::InputOutput, &C::background,
                   [](C& node, NodeField* value) { StoreNodeAndNotify(node.background, value); });
    table.AddEntry(FieldCode::SFNode, "viewport", AccessCode::InputOutput, &C::viewport,
                   [](C& node, NodeField* value) { StoreNodeAndNotify(node.viewport, value); });
    AddModeEntries(table);
}

// The drawn region, not the unit square: a pick lands on the child drawn under the texture coordinate.
Vec2<float> CompositeTexture2D::GetPickPoint(const Vec2<float>& texCoord) const {
    const float width = static_cast<float>(GetTargetWidth());
    const float height = static_cast<float>(GetTargetHeight());
    // The longer side gets half-extent 1, the other its ratio to it. A 200 x 100 target gives
    // halfX 1 and halfY 0.5, so texture coordinate (1, 0.75) becomes (1, 0.25). Both sides are at
    // least 1, so neither division is by zero.
    const float halfX = height < width ? 1.0f : width / height;
    const float halfY = height < width ? height / width : 1.0f;
    return Vec2<float>((2.0f * texCoord.x - 1.0f) * halfX, (2.0f * texCoord.y - 1.0f) * halfY);
}

} // namespace core
