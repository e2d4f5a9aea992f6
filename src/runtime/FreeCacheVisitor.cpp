#include "runtime/FreeCacheVisitor.h"

#include "core/abstract/ProgrammableShaderInterface.h"
#include "core/abstract/TextureBase.h"
#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/scene/RootContext.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/ImageCubeMapTexture.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/ImageTexture3D.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedLineSet.h"
#include "nodes/geometry/IndexedPatchSet.h"
#include "nodes/geometry/IndexedQuadSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/LineSet.h"
#include "nodes/geometry/PatchSet.h"
#include "nodes/structure/Inline.h"

#include <string_view>

namespace core {

namespace {

// No scene is deeper than its bound: a graph that goes deeper is a cycle the walk must not follow.
constexpr int kMaxFreeCacheDepth = NodeBase::kMaxHeight + 1;

NodeBase* FreeCacheFieldNode(NodeBase& node, std::string_view name) {
    const uint16_t index = node.GetFieldIndex(name);
    auto* field = index == kNoFieldIndex ? nullptr : dynamic_cast<SFGenericNode*>(node.GetField(index));
    return field ? field->GetNode() : nullptr;
}

const MFGenericNode* FreeCacheFieldNodes(NodeBase& node, std::string_view name) {
    const uint16_t index = node.GetFieldIndex(name);
    return index == kNoFieldIndex ? nullptr : dynamic_cast<MFGenericNode*>(node.GetField(index));
}

// The cache object goes with its GPU objects: its destructor hands them to the backend, and the
// renderer makes a new one at the node's next draw.
template <class T> bool DropRenderCache(NodeBase& node) {
    auto* typed = dynamic_cast<T*>(&node);
    if (!typed || !typed->GetRenderCache())
        return false;
    typed->SetRenderCache(nullptr);
    return true;
}

// The texture nodes in the shader's own fields (those after its built-in ones).
template <class Enter> void EnterSampledTextures(NodeBase& shader, const Enter& enter) {
    const auto* programmable = dynamic_cast<const ProgrammableShaderInterface*>(&shader);
    const NodeData* data = shader.GetNodeData();
    if (!programmable || !data)
        return;
    auto enterTexture = [&](NodeBase* node) {
        if (dynamic_cast<TextureBase*>(node))
            enter(node);
    };
    for (size_t i = programmable->GetBuiltInFieldCount(); i < data->GetEntryCount() && i < kNoFieldIndex; ++i) {
        NodeField* field = shader.GetField(static_cast<uint16_t>(i));
        if (auto* single = dynamic_cast<SFGenericNode*>(field))
            enterTexture(single->GetNode());
        else if (auto* list = dynamic_cast<MFGenericNode*>(field))
            for (const SPtr<NodeBase>& node : std::vector<SPtr<NodeBase>>(list->GetNodes()))
                enterTexture(node.Get());
    }
}

} // namespace

FreeCacheVisitor::FreeCacheVisitor(BrowserContext* browser) {
    if (!browser)
        return;
    browser->GetSetting("config/rendering/freeTextureResources", m_freeTextures);
    browser->GetSetting("config/rendering/free3DTextureResources", m_free3DTextures);
    browser->GetSetting("config/rendering/freeCubeMapTextureResources", m_freeCubeMapTextures);
}

FreeCacheVisitor::~FreeCacheVisitor() = default;

void FreeCacheVisitor::Register() {
    RootContext::SetFreeCacheVisitorFactory(&FreeCacheVisitor::Create);
}

std::unique_ptr<ReadVisitorBase> FreeCacheVisitor::Create(BrowserContext* browser) {
    return std::make_unique<FreeCacheVisitor>(browser);
}

void FreeCacheVisitor::Free(const NodeBase& node) {
    // The walk changes caches only, which the nodes hold for the renderer.
    _Free(const_cast<NodeBase&>(node), 0);
}

void FreeCacheVisitor::_Free(NodeBase& node, int depth) {
    if (depth > kMaxFreeCacheDepth)
        return;
    auto enter = [&](NodeBase* child) {
        if (child)
            _Free(*child, depth + 1);
    };
    auto enterAll = [&](const MFGenericNode* list) {
        if (!list)
            return;
        // A copy: nothing here should change the list, but a released cache must not be walked after.
        const std::vector<SPtr<NodeBase>> nodes = list->GetNodes();
        for (const SPtr<NodeBase>& child : nodes)
            enter(child.Get());
    };
    switch (node.GetNodeType()) {
    case NodeTypeGroup:
    case NodeTypePickableGroup:
    case NodeTypeTransform:
    case NodeTypeSwitch:
    case NodeTypeLOD:
    case NodeTypeBillboard:
    case NodeTypeCollision:
    case NodeTypeOrderedGroup:
    case NodeTypeLayer3D:
    case NodeTypeCompositeTexture3D:
    case NodeTypeReflectionTexture:
    case NodeTypeRefractionTexture:
    case NodeTypeLayer2D:
    case NodeTypeCompositeTexture2D:
        return enterAll(FreeCacheFieldNodes(node, "children"));
    case NodeTypeInline:
        return enterAll(&static_cast<Inline&>(node).GetContent());
    case NodeTypeShape:
        enter(FreeCacheFieldNode(node, "appearance"));
        return enter(FreeCacheFieldNode(node, "geometry"));
    case NodeTypeAppearance:
        enterAll(FreeCacheFieldNodes(node, "shaders"));
        return enter(FreeCacheFieldNode(node, "texture"));
    case NodeTypeMultiTexture:
        return enterAll(FreeCacheFieldNodes(node, "texture"));
    // A shader that was drawn samples the textures of its own node fields; those are freed with it.
    case NodeTypeComposedShader:
        if (static_cast<ComposedShader&>(node).GetRenderCache())
            EnterSampledTextures(node, enter);
        return;
    case NodeTypeProgramShader:
        if (static_cast<ProgramShader&>(node).GetRenderCache())
            if (const MFGenericNode* programs = FreeCacheFieldNodes(node, "programs"))
                for (const SPtr<NodeBase>& program : programs->GetNodes())
                    if (program)
                        EnterSampledTextures(*program, enter);
        return;
    case NodeTypeProto:
        return enter(static_cast<Proto&>(node).GetFirstBodyNode());
    case NodeTypeIndexedFaceSet:
        m_released += DropRenderCache<IndexedFaceSet>(node);
        return;
    case NodeTypeIndexedLineSet:
        m_released += DropRenderCache<IndexedLineSet>(node);
        return;
    case NodeTypeIndexedTriangleSet:
        m_released += DropRenderCache<IndexedTriangleSet>(node);
        return;
    case NodeTypeIndexedQuadSet:
        m_released += DropRenderCache<IndexedQuadSet>(node);
        return;
    case NodeTypeIndexedPatchSet:
        m_released += DropRenderCache<IndexedPatchSet>(node);
        return;
    case NodeTypePatchSet:
        m_released += DropRenderCache<PatchSet>(node);
        return;
    case NodeTypeLineSet:
        m_released += DropRenderCache<LineSet>(node);
        return;
    case NodeTypeImageTexture:
        if (m_freeTextures)
            m_released += DropRenderCache<ImageTexture>(node);
        return;
    case NodeTypeImageTexture3D:
        if (m_free3DTextures)
            m_released += DropRenderCache<ImageTexture3D>(node);
        return;
    case NodeTypeImageCubeMapTexture:
        if (m_freeCubeMapTextures)
            m_released += DropRenderCache<ImageCubeMapTexture>(node);
        return;
    default:
        // Anchors, static, CAD and geographic groups, layers, forms, 2D transforms and the other geometry
        // and textures keep what they have.
        return;
    }
}

} // namespace core
