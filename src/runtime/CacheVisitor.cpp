#include "runtime/CacheVisitor.h"

#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/scene/RootNode.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "render/caches/FormRenderCache.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace core {

namespace {

// Deeper than this is a cycle the walk must not follow.
constexpr int kMaxCacheWalkDepth = 512;

NodeBase* CacheWalkFieldNode(NodeBase& node, std::string_view name) {
    const uint16_t index = node.GetFieldIndex(name);
    auto* field = index == kNoFieldIndex ? nullptr : dynamic_cast<SFGenericNode*>(node.GetField(index));
    return field ? field->GetNode() : nullptr;
}

void CacheWalkFieldNodes(NodeBase& node, std::string_view name, std::vector<NodeBase*>& out) {
    const uint16_t index = node.GetFieldIndex(name);
    auto* list = index == kNoFieldIndex ? nullptr : dynamic_cast<MFGenericNode*>(node.GetField(index));
    if (!list)
        return;
    for (const SPtr<NodeBase>& child : list->GetNodes())
        if (child)
            out.push_back(child.Get());
}

} // namespace

CacheVisitor::CacheVisitor(BrowserContext* browser) : m_browser(browser) {}

CacheVisitor::~CacheVisitor() = default;

void CacheVisitor::_BuildNode(const NodeBase&) {}

bool CacheVisitor::_WaitForResources() const {
    bool wait = true;
    if (m_browser)
        m_browser->GetSetting("config/rendering/waitForResources", wait);
    return wait;
}

bool CacheVisitor::Enqueue(NodeBase* node) {
    if (!node)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    if (!IsQueued(node))
        m_queue.emplace_back(node);
    if (!m_draining)
        Drain();
    return true;
}

void CacheVisitor::Drain() {
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    if (m_draining)
        return;
    m_draining = true;
    while (!m_queue.empty()) {
        SPtr<NodeBase> node = m_queue.front();
        m_queue.pop_front();
        m_current = node.Get();
        const int type = node->GetNodeType();
        if (type == NodeTypeRootNode) {
            std::vector<NodeBase*> children;
            SceneWalkChildren::Collect(*node, SceneWalkChildren::Walk::BuildCaches, children);
            _WalkList(children, 0);
        } else {
            _Walk(*node, 0);
        }
        m_current = nullptr;
        if (type != NodeTypeRootNode && type != NodeTypeInline)
            m_finished.push_back(node);
    }
    m_draining = false;
}

void CacheVisitor::ClearQueue() {
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    m_queue.clear();
}

bool CacheVisitor::IsQueued(const NodeBase* node) const {
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    return std::any_of(m_queue.begin(), m_queue.end(), [&](const SPtr<NodeBase>& entry) { return entry.Get() == node; });
}

bool CacheVisitor::TakeFinished(const NodeBase* node) {
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    const auto found = std::find_if(m_finished.begin(), m_finished.end(),
                                    [&](const SPtr<NodeBase>& entry) { return entry.Get() == node; });
    if (found == m_finished.end())
        return false;
    m_finished.erase(found);
    return !IsQueued(node) && m_current != node;
}

size_t CacheVisitor::GetQueueLength() const {
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    return m_queue.size();
}

void CacheVisitor::BuildLoaded(const NodeBase& node) {
    const bool previous = m_noLoad;
    m_noLoad = true;
    // The walk only reads the scene; the caches it may make belong to the nodes.
    _Walk(const_cast<NodeBase&>(node), 0);
    m_noLoad = previous;
}

void CacheVisitor::_WalkList(const std::vector<NodeBase*>& nodes, int depth) {
    // Held: loading an Inline may run scripts that change the lists being walked.
    std::vector<SPtr<NodeBase>> kept(nodes.begin(), nodes.end());
    for (const SPtr<NodeBase>& node : kept)
        _Walk(*node, depth);
}

void CacheVisitor::_Walk(NodeBase& node, int depth) {
    if (depth > kMaxCacheWalkDepth)
        return;
    std::vector<NodeBase*> next;
    switch (node.GetNodeType()) {
    case NodeTypeProto:
        if (NodeBase* first = static_cast<Proto&>(node).GetFirstBodyNode())
            _Walk(*first, depth + 1);
        return;
    case NodeTypeInline:
        return _VisitInline(static_cast<Inline&>(node), depth);
    case NodeTypeShape:
        m_textured = false;
        m_lit = false;
        _BuildNode(node);
        if (NodeBase* appearance = _WalksAppearances() ? CacheWalkFieldNode(node, "appearance") : nullptr)
            _Walk(*appearance, depth + 1);
        if (NodeBase* geometry = _WalksGeometries() ? CacheWalkFieldNode(node, "geometry") : nullptr)
            _Walk(*geometry, depth + 1);
        return;
    case NodeTypeAppearance: {
        _BuildNode(node);
        CacheWalkFieldNodes(node, "shaders", next);
        for (NodeBase* shader : next) {
            _Walk(*shader, depth + 1);
            m_textured = true;
            m_lit = true;
        }
        if (CacheWalkFieldNode(node, "material"))
            m_lit = true;
        if (NodeBase* texture = CacheWalkFieldNode(node, "texture")) {
            _Walk(*texture, depth + 1);
            m_textured = true;
        }
        return;
    }
    case NodeTypeMultiTexture:
        CacheWalkFieldNodes(node, "texture", next);
        break;
    case NodeTypeLayerSet:
        CacheWalkFieldNodes(node, "layers", next);
        break;
    case NodeTypeLayer:
    case NodeTypeLayoutLayer:
        CacheWalkFieldNodes(node, "children", next);
        break;
    case NodeTypeRenderBuffer:
        if (NodeBase* texture = CacheWalkFieldNode(node, "renderTexture"))
            next.push_back(texture);
        break;
    case NodeTypeSwitch:
    case NodeTypeLOD: {
        _BuildNode(node);
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::BuildCaches, next);
        std::vector<SPtr<NodeBase>> kept(next.begin(), next.end());
        auto* lod = node.GetNodeType() == NodeTypeLOD ? static_cast<LOD*>(&node) : nullptr;
        const MFGenericNode* levels = lod ? &lod->GetChildrenField() : nullptr;
        for (const SPtr<NodeBase>& child : kept) {
            child->UpdateBounds();
            _Walk(*child, depth + 1);
            if (!levels)
                continue;
            // The shown level may switch to this one without waiting for a build.
            for (uint64_t i = 0; i < levels->GetCount(); ++i)
                if (levels->GetNode(i) == child.Get())
                    lod->SetLevelState(static_cast<int32_t>(i), LOD::LevelReady);
        }
        return;
    }
    case NodeTypeForm: {
        auto& form = static_cast<Form&>(node);
        if (form.HasFlag(NodeBase::FlagInvalid))
            return;
        if (!form.GetRenderCache()) {
            form.SetRenderCache(std::make_unique<FormRenderCache>());
            form.UpdateBounds();
            form.PrepareLayout();
        }
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::BuildCaches, next);
        break;
    }
    case NodeTypeStaticGroup: {
        _BuildNode(node);
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::BuildCaches, next);
        const bool previous = m_inStaticGroup;
        m_inStaticGroup = true;
        _WalkList(next, depth + 1);
        m_inStaticGroup = previous;
        return;
    }
    default:
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::BuildCaches, next);
        break;
    }
    _BuildNode(node);
    _WalkList(next, depth + 1);
}

void CacheVisitor::_VisitInline(Inline& node, int depth) {
    _BuildNode(node);
    if (m_noLoad) {
        node.UpdateBounds();
        std::vector<NodeBase*> content;
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::BuildCaches, content);
        _WalkList(content, depth + 1);
        return;
    }
    if (!node.GetLoad() || node.IsLoaded())
        return;
    if (&node == m_current || _WaitForResources()) {
        _LoadInline(node, depth);
        return;
    }
    node.SetState(Inline::StateQueued);
    Enqueue(&node);
}

void CacheVisitor::_LoadInline(Inline& node, int depth) {
    SPtr<Inline> keep(&node);
    // The walk runs in the frame, which never waits for a download: an Inline still on its way is met
    // again by a later frame's walk.
    if (!node.LoadContent(false))
        return;
    // Its own content, nested Inlines among it, is built with it.
    std::vector<NodeBase*> content;
    for (const SPtr<NodeBase>& child : node.GetContent().GetNodes())
        if (child)
            content.push_back(child.Get());
    _WalkList(content, depth + 1);
}

} // namespace core
