#include "nodes/appearance/ReflectionTexture.h"

#include "core/fields/FieldCodes.h"
#include "nodes/registry/NodeTypeNumbers.h"
#include "nodes/structure/StructureNode.h"

namespace core {

ReflectionTexture::ReflectionTexture(RootContext* rootContext) : SubSceneTextureNode(rootContext) {
    SetNodeType(NodeTypeReflectionTexture);
    MakeScene(this);
}

ReflectionTexture::~ReflectionTexture() {
    DeleteOutputRoutes();
}

void ReflectionTexture::BuildFieldTable(FieldTable<ReflectionTexture>& table) {
    using R = ReflectionTexture;
    table.SetName(kClassName);
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    AddPlainEntry(table, "pixelSize", AccessCode::InputOutput, &R::pixelSize);
    AddPlainEntry(table, "samples", AccessCode::InputOutput, &R::samples);
    AddPlainEntry(table, "reflectionNormal", AccessCode::InputOutput, &R::reflectionNormal);
    AddPlainEntry(table, "reflectionPoint", AccessCode::InputOutput, &R::reflectionPoint);
    AddBackgroundAndFogEntries(table);
    AddUpdateEntry(table);
    AddTexturePropertiesEntry(table);
}

template <> Avatar* Scene<ReflectionTexture>::GetAvatar() const {
    return m_owner->GetAvatar();
}

template <> ViewpointBase* Scene<ReflectionTexture>::GetBoundViewpoint() const {
    return nullptr;
}

template <> NavigationInfoBase* Scene<ReflectionTexture>::GetBoundNavigationInfo() const {
    return nullptr;
}

template <> NodeBase* Scene<ReflectionTexture>::GetOwnerNode() const {
    return m_owner;
}

template <> const std::vector<NodeBase*>& Scene<ReflectionTexture>::GetViewpoints() const {
    static const std::vector<NodeBase*> kNone;
    return kNone;
}

template <> Vec3<float> Scene<ReflectionTexture>::GetCenter() const {
    Vec3<float> center;
    m_owner->GetBBoxCenter(center);
    return center;
}

template <> bool Scene<ReflectionTexture>::IsNavigable() const {
    return true;
}

} // namespace core
