#include "render/opengl/walk/PreprocessWalk.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "core/abstract/GroupInterface.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/RenderGroup.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/geo/GeoLocation.h"
#include "nodes/geo/GeoTransform.h"
#include "nodes/physics/CollidableOffset.h"
#include "nodes/physics/CollidableShape.h"
#include "nodes/structure/Billboard.h"
#include "nodes/structure/CADFace.h"
#include "nodes/structure/CADLayer.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "nodes/structure/OrderedGroup.h"
#include "nodes/structure/StaticGroup.h"
#include "nodes/structure/Switch.h"
#include "nodes/structure/Transform.h"
#include "nodes/structure/Transform2D.h"
#include "render/caches/BillboardRenderCache.h"
#include "render/caches/FormRenderCache.h"
#include "render/caches/OrderedGroupRenderCache.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/walk/PreprocessWalkInternal.h"
#include "render/opengl/walk/WalkCaches.h"
#include "runtime/CacheVisitor.h"
#include "runtime/FreeCacheVisitor.h"
#include "services/Registry.h"

namespace core {

namespace {

constexpr float kWalkPi = 3.14159265358979f;

} // namespace

// --- Grouping nodes ------------------------------------------------------------------------------

void OpenGLPreprocessVisitor::_VisitNode(const NodeBase* node) {
    if (node)
        node->ConstAccept(*this);
}

void OpenGLPreprocessVisitor::_CountGroup() {
    if (m_engine && m_engine->GetStatistics().enabled)
        ++m_engine->GetStatistics().groupsVisited;
}

void OpenGLPreprocessVisitor::_VisitChildren(const NodeBase& group, const MFGenericNode& children, bool useFilter) {
    if (useFilter && !m_nameFilter.empty()) {
        const bool named = group.GetNameId() >= 0 && m_nameFilter.count(group.GetName()) != 0;
        if (named != m_filterIncludes)
            return;
    }
    const GroupInterface* scoped = group.GetGroupInterface();
    const bool scope = !m_state.mode2D && scoped && scoped->GetScopedNodeCount() > 0;
    OpenGLSubScene3D* outerScope = m_state.lightScope;
    if (scope)
        BeginLightScope();
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        _VisitNode(children.GetNode(i));
    if (scope) {
        EndLightScope();
        m_state.lightScope = outerScope;
    }
    if (useFilter)
        _CountGroup();
}

void OpenGLPreprocessVisitor::_VisitChildren2D(const NodeBase& group, const MFGenericNode& children) {
    _VisitChildren(group, children, false);
    _CountGroup();
}

void OpenGLPreprocessVisitor::ConstVisit(const Group3DBase& node) {
    const MFGenericNode& children = node.GetChildrenField();
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), children.GetCount()))
        return;
    _VisitChildren(node, children, true);
}

void OpenGLPreprocessVisitor::ConstVisit(const Group2DBase& node) {
    StateGuard guard(*this);
    _VisitChildren2D(node, node.GetChildrenField());
}

template <class T> void OpenGLPreprocessVisitor::_VisitTransformed(const T& node) {
    PrefetchFurther(node);
    const MFGenericNode& children = node.GetChildrenField();
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), children.GetCount()))
        return;
    if constexpr (std::is_same_v<T, Transform>)
        node.MultLeftLocalMatrix(m_state.matrix);
    else
        m_state.matrix.MultLeft(node.GetLocalMatrix());
    const Rotation4<float>& rotation = node.rotation.GetValue();
    if (rotation.angle != 0.0f)
        m_state.rotation = Quaternion<float>(rotation) * m_state.rotation;
    _VisitChildren(node, children, true);
}

void OpenGLPreprocessVisitor::ConstVisit(const Transform& node) {
    _VisitTransformed(node);
}

template <class T> void OpenGLPreprocessVisitor::_VisitCollidable(const T& node) {
    const NodeBase* held = ResolveProtoInstance(node.GetHeldNode());
    if (!held)
        return;
    // No cull test of its own: the held shape has one.
    StateGuard guard(*this);
    m_state.matrix.MultLeft(node.GetPoseMatrix());
    const Rotation4<float>& rotation = node.GetRotationValue();
    if (rotation.angle != 0.0f)
        m_state.rotation = Quaternion<float>(rotation) * m_state.rotation;
    _VisitNode(held);
}

void OpenGLPreprocessVisitor::ConstVisit(const CollidableShape& node) {
    _VisitCollidable(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const CollidableOffset& node) {
    _VisitCollidable(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const GeoTransform& node) {
    _VisitTransformed(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const GeoLocation& node) {
    GeoLocation& location = WalkMutable(node);
    const MFGenericNode& children = node.GetChildrenField();
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), children.GetCount()))
        return;
    m_state.matrix.MultLeft(location.GetLocalMatrix());
    // Composed as for a Transform holding a Transform: the origin rotation is the outer one.
    for (const Rotation4<float>& rotation : {location.GetOriginRotation(), location.GetRotation()})
        if (rotation.angle != 0.0f)
            m_state.rotation = Quaternion<float>(rotation) * m_state.rotation;
    _VisitChildren(node, children, true);
}

void OpenGLPreprocessVisitor::ConstVisit(const GeoLOD& node) {
    GeoLOD& lod = WalkMutable(node);
    // The distance is measured in the GeoOrigin's turned frame; the levels are walked in the node's own.
    const Matrix4<float> matrix = m_state.matrix;
    const Rotation4<float> originRotation = lod.GetOriginRotation();
    if (originRotation.angle != 0.0f)
        m_state.matrix.Rotate(originRotation);
    const int32_t level = ShowGeoLODLevel(lod, lod.GetCenter(), lod.range.GetValue());
    m_state.matrix = matrix;
    if (level == 0) {
        lod.LoadChildren();
        for (int tile = 0; tile < GeoLOD::kTileCount; ++tile) {
            const MFGenericNode& nodes = lod.GetTiles(tile);
            for (uint64_t i = 0; i < nodes.GetCount(); ++i)
                _VisitNode(nodes.GetNode(i));
        }
        return;
    }
    for (uint64_t i = 0; i < lod.rootNode.GetCount(); ++i)
        _VisitNode(lod.rootNode.GetNode(i));
}

void OpenGLPreprocessVisitor::ConstVisit(const CADPart& node) {
    _VisitTransformed(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const CADFace& node) {
    _VisitNode(node.shape.GetNode());
}

void OpenGLPreprocessVisitor::ConstVisit(const Billboard& node) {
    BillboardRenderCache& cache = WalkCacheOf<BillboardRenderCache>(WalkMutable(node));
    StateGuard guard(*this);
    Matrix4<float> inverse = m_state.matrix;
    inverse.Invert();
    Vec3<float> viewer;
    inverse.TransformPoint(viewer);
    const Vec3<float> axis = node.axisOfRotation.GetValue();
    if (axis.x != 0.0f || axis.y != 0.0f || axis.z != 0.0f) {
        Vec3<float> side(axis.y * viewer.z - axis.z * viewer.y, axis.z * viewer.x - axis.x * viewer.z,
                         axis.x * viewer.y - axis.y * viewer.x);
        const float length = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
        float angle = 0.0f;
        if (length > 0.0f) {
            side = Vec3<float>(side.x / length, side.y / length, side.z / length);
            if (side.z != 0.0f)
                angle = std::acos(std::clamp(side.z, -1.0f, 1.0f)) - kWalkPi / 2.0f;
            if (viewer.z < 0.0f)
                angle = kWalkPi - angle;
        }
        if (angle != 0.0f)
            m_state.matrix.Rotate(axis.x, axis.y, axis.z, angle);
        const float axisLength = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const float s = std::sin(angle / 2.0f) / axisLength;
        cache.rotation = Quaternion<float>(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
    } else {
        const float length = std::sqrt(viewer.x * viewer.x + viewer.y * viewer.y + viewer.z * viewer.z);
        Quaternion<float> first(0.0f, 0.0f, 0.0f, 1.0f);
        Quaternion<float> second(0.0f, 0.0f, 0.0f, 1.0f);
        if (length > 0.0f) {
            const Vec3<float> toViewer(viewer.x / length, viewer.y / length, viewer.z / length);
            Rotation4<float> turn;
            Rotation4<float>::FromVectors(turn, Vec3<float>(0.0f, 0.0f, 1.0f), toViewer);
            m_state.matrix.Rotate(turn);
            first = Quaternion<float>(turn);
            Vec3<float> up(0.0f, 1.0f, 0.0f);
            inverse.TransformDirection(up);
            const Rotation4<float> back(turn.x, turn.y, turn.z, -turn.angle);
            MakeRotationMatrix(back.Axis(), back.angle).TransformDirection(up);
            up.z = 0.0f;
            Rotation4<float> roll(0.0f, 0.0f, 1.0f, 0.0f);
            if (std::fabs(up.x) > 0.001f) {
                const float upLength = std::sqrt(up.x * up.x + up.y * up.y);
                up = Vec3<float>(up.x / upLength, up.y / upLength, 0.0f);
                if (up.y > -0.99999f && up.y < 0.99999f)
                    roll = Rotation4<float>(0.0f, 0.0f, up.x >= 0.0f ? -1.0f : 1.0f, std::acos(up.y));
            }
            // An up pointing (nearly) straight down, whatever its x, is a half turn.
            if (roll.angle == 0.0f && up.y < 0.0f)
                roll = Rotation4<float>(0.0f, 0.0f, 1.0f, 3.14159f);
            if (roll.angle != 0.0f) {
                m_state.matrix.Rotate(roll);
                second = Quaternion<float>(roll);
            }
        }
        cache.rotation = first * second;
    }
    _VisitChildren(node, node.GetChildrenField(), true);
}

void OpenGLPreprocessVisitor::ConstVisit(const Collision& node) {
    StateGuard guard(*this);
    _VisitChildren(node, node.GetChildrenField(), true);
    // The proxy is never drawn, yet collisions are tested against it: its caches are built (an Inline
    // proxy's content loaded) as for what is drawn.
    if (NodeBase* proxy = node.proxy.GetNode()) {
        m_cacheBuilder->Enqueue(proxy);
        m_cacheBuilder->TakeFinished(proxy);
    }
}

void OpenGLPreprocessVisitor::ConstVisit(const Switch& node) {
    StateGuard guard(*this);
    if (m_state.renderAll) {
        const MFGenericNode& children = node.GetChildrenField();
        for (uint64_t i = 0; i < children.GetCount(); ++i)
            _VisitNode(children.GetNode(i));
        return;
    }
    _VisitNode(node.GetChosenChild());
}

void OpenGLPreprocessVisitor::ConstVisit(const LOD& node) {
    const MFGenericNode& children = node.GetChildrenField();
    if (children.GetCount() == 0)
        return;
    StateGuard guard(*this);
    if (m_state.renderAll) {
        for (uint64_t i = 0; i < children.GetCount(); ++i)
            _VisitNode(children.GetNode(i));
        return;
    }
    if (node.range.GetValue().empty() && !m_autoLodStepDone) {
        m_autoLodStepDone = true;
        const float frameTime = m_registry->GetFrameTime();
        if (frameTime > 0.0f)
            m_autoLodLevel = static_cast<uint64_t>(
                LOD::AdjustPerformanceLevel(static_cast<int32_t>(m_autoLodLevel), 1.0f / frameTime));
    }
    Matrix4<float> inverse = m_state.matrix;
    inverse.Invert();
    Vec3<float> viewer;
    inverse.TransformPoint(viewer);
    int32_t level = node.ChooseLevel(viewer, static_cast<int32_t>(m_autoLodLevel));
    if (level < 0)
        return;
    level = _ReadyLodLevel(WalkMutable(node), level);
    if (level < 0)
        return;
    WalkMutable(node).ShowLevel(level);
    _VisitNode(children.GetNode(static_cast<uint64_t>(level)));
}

int32_t OpenGLPreprocessVisitor::ShowGeoLODLevel(NodeBase& geoLOD, const Vec3<float>& center, float range) {
    const int32_t level = GeoLODLevelFor(m_state.matrix, center, range);
    SetGeoLODLevel(geoLOD, level);
    return level;
}

int32_t OpenGLPreprocessVisitor::_ReadyLodLevel(LOD& node, int32_t level) {
    const uint8_t state = node.GetLevelState(level);
    if (state == LOD::LevelReady)
        return level;
    NodeBase* child = node.GetChildrenField().GetNode(static_cast<uint64_t>(level));
    if (!child) {
        node.SetLevelState(level, LOD::LevelReady);
        return level;
    }
    if (state == LOD::LevelNone)
        node.SetLevelState(level, LOD::LevelBuilding);
    bool built = m_cacheBuilder->TakeFinished(child);
    if (!built && !m_cacheBuilder->IsQueued(child)) {
        // First sight of the level, or its queue entry was dropped: the builder takes it now, and outside
        // a drain builds it at once.
        m_cacheBuilder->Enqueue(child);
        built = m_cacheBuilder->TakeFinished(child);
    }
    // The builder never reports an Inline finished: its walk only loads it. The level is ready once the
    // content has come (or cannot come); the Inline shows it from the frame that attaches it.
    if (!built && child->GetNodeType() == NodeTypeInline) {
        const auto* part = static_cast<const Inline*>(child);
        built = !part->GetLoad() || part->IsLoaded();
    }
    if (built) {
        node.SetLevelState(level, LOD::LevelReady);
        return level;
    }
    // Until it is built a coarser level that is ready stands in.
    return node.FindReadyLevel(level);
}

void OpenGLPreprocessVisitor::ConstVisit(const OrderedGroup& node) {
    StateGuard guard(*this);
    if (node.order.GetValue().empty()) {
        _VisitChildren(node, node.GetChildrenField(), true);
        return;
    }
    WalkCacheOf<OrderedGroupRenderCache>(WalkMutable(node)).Prepare(node.order.GetValue());
    for (NodeBase* child : node.GetDrawOrder())
        _VisitNode(child);
}

void OpenGLPreprocessVisitor::ConstVisit(const CADLayer& node) {
    const MFGenericNode& children = node.GetChildrenField();
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), children.GetCount()))
        return;
    const GroupInterface* scoped = node.GetGroupInterface();
    const bool scope = !m_state.mode2D && scoped && scoped->GetScopedNodeCount() > 0;
    if (scope)
        BeginLightScope();
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        if (node.IsShown(i))
            _VisitNode(children.GetNode(i));
}

void OpenGLPreprocessVisitor::_WalkIntoGroupScene(const NodeBase& group, OpenGLScene3D& scene,
                                                  const MFGenericNode& children) {
    AddObject(group);
    scene.Clear();
    _SetRenderScene(scene);
    m_state.lightScope = nullptr;
    m_state.matrix.MakeIdentity();
    m_state.staticFlag = true;
    // The content lies in the group's own coordinates, not the eye's: the view volume says nothing of it.
    m_state.cullingEnabled = false;
    m_state.occlusionEnabled = false;
    _VisitChildren(group, children, false);
}

void OpenGLPreprocessVisitor::ConstVisit(const StaticGroup& node) {
    if (m_state.mode2D)
        return;
    StateGuard guard(*this);
    if (!node.useDisplayList.GetValue()) {
        m_state.staticFlag = true;
        _VisitChildren(node, node.children, false);
        return;
    }
    auto* cache = &WalkCacheOf<StaticGroupRenderCacheOpenGL>(WalkMutable(node));
    // Once filled the group is drawn from what it recorded; the drawing side clears the mark when it has
    // nothing to replay. Records never drawn into a list may name nodes gone since: they are collected anew.
    if (cache->filled && cache->displayList) {
        AddObject(node);
        return;
    }
    cache->filled = true;
    _WalkIntoGroupScene(node, cache->scene, node.children);
}

void OpenGLPreprocessVisitor::ConstVisit(const RenderGroup& node) {
    if (m_state.mode2D)
        return;
    StateGuard guard(*this);
    auto* cache = &WalkCacheOf<RenderGroupRenderCacheOpenGL>(WalkMutable(node));
    cache->filled = true;
    _WalkIntoGroupScene(node, cache->scene, node.GetChildrenField());
}

void OpenGLPreprocessVisitor::ConstVisit(const Inline& node) {
    // Loading belongs to the cache builder; the walk shows what has been attached.
    Inline& embedded = WalkMutable(node);
    if (!node.GetLoad()) {
        if (node.GetState() != Inline::StateInUse)
            return;
        if (node.freeCacheOnly.GetValue()) {
            // Switched off with freeCacheOnly: the content stays, its GPU memory goes until it is shown again.
            FreeCacheVisitor(m_registry).Free(node);
            embedded.SetState(Inline::StateCachesFreed);
        } else if (node.IsLoaded()) {
            // Switched off: the content and its names go; switching it on reads the file again.
            embedded.UnloadContent();
            embedded.UpdateBounds();
        }
        return;
    }
    if (node.GetState() == Inline::StateCachesFreed)
        embedded.SetState(Inline::StateInUse);
    if (!node.IsLoaded()) {
        embedded.SetState(Inline::StateQueued);
        m_cacheBuilder->Enqueue(&embedded);
        // Built at once (not left queued behind a running build, nor waiting for its file): shown this frame.
        if (node.GetState() != Inline::StateReady)
            return;
        embedded.AttachLoadedContent();
    }
    if (node.GetState() != Inline::StateInUse)
        return;
    StateGuard guard(*this);
    _VisitChildren(node, node.GetContent(), false);
    _CountGroup();
}

// --- 2D grouping nodes ---------------------------------------------------------------------------

void OpenGLPreprocessVisitor::ConstVisit(const Transform2D& node) {
    StateGuard guard(*this);
    m_state.matrix.MultLeft(node.GetLocalMatrix());
    _VisitChildren2D(node, node.GetChildrenField());
}

void OpenGLPreprocessVisitor::ConstVisit(const Form& node) {
    Form& form = WalkMutable(node);
    // A form that failed its check gets no cache and is neither laid out nor drawn.
    if (form.HasFlag(NodeBase::FlagInvalid))
        return;
    WalkCacheOf<FormRenderCache>(form);
    if (!form.PrepareLayout())
        return;
    const std::vector<Vec2<float>>& offsets = form.GetRenderCache()->childOffsets;
    const MFGenericNode& children = node.GetChildrenField();
    for (uint64_t k = 0; k < children.GetCount(); ++k) {
        StateGuard guard(*this);
        if (k < offsets.size())
            m_state.matrix.Translate(offsets[k].x, offsets[k].y, 0.0f);
        _VisitNode(children.GetNode(k));
    }
}

} // namespace core
