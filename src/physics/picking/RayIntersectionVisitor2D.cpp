#include "physics/picking/RayIntersectionVisitor2D.h"

#include "core/abstract/Group3DBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/abstract/ShapeBase.h"
#include "core/abstract/StackHandler.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Circle2D.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geometry/Rectangle2D.h"
#include "nodes/geometry/TriangleSet2D.h"
#include "core/abstract/NavigationInfoBase.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/MultiTexture.h"
#include "nodes/appearance/RenderBuffer.h"
#include "nodes/appearance/RenderShape.h"
#include "nodes/structure/CADFace.h"
#include "nodes/structure/CompositeTexture2D.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "nodes/structure/CADLayer.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/FormLayout.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/Layer2D.h"
#include "nodes/structure/Layer3D.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/LayoutLayer.h"
#include "nodes/structure/OrderedGroup.h"
#include "nodes/structure/Switch.h"
#include "nodes/structure/Transform2D.h"
#include "physics/picking/RayIntersectionVisitor.h"
#include "physics/picking/RayShapes.h"
#include "render/caches/Layer2DRenderCache.h"
#include "render/caches/Layer3DRenderCache.h"
#include "services/Registry.h"

#include <algorithm>
#include <cmath>

namespace core::picking {

namespace {

// No scene is deeper than its bound: a graph that goes deeper is a cycle the flat walk must not follow.
constexpr int kMaxFlatPickDepth = NodeBase::kMaxHeight + 1;
// A composite texture shown on a shape of its own scene would lead the pick round for ever.
constexpr int kMaxTextureNesting = 8;

bool ListsSensors(const NodeBase& group) {
    const GroupInterface* sensors = group.GetGroupInterface();
    return sensors && !sensors->GetSensors().empty();
}

} // namespace

Matrix4<float> RayIntersectionVisitor2D::Spread(const Matrix3<float>& matrix) {
    const float* m = matrix.e;
    Matrix4<float> spread(m[0], m[1], 0, m[2], m[3], m[4], 0, m[5], 0, 0, 1, 0, m[6], m[7], 0, m[8]);
    spread.kind = matrix.kind;
    return spread;
}

Vec2<float> RayIntersectionVisitor2D::LocalPoint() const {
    Vec2<float> p(pointX, pointY);
    p *= matrix2D;
    return p;
}

void RayIntersectionVisitor2D::Pick(SceneBase* sceneIn, float x, float y, float aspect) {
    scene = sceneIn;
    pointX = x;
    pointY = y / aspect;
    m_pickAspect = aspect;
    matrix2D.MakeIdentity();
    sceneToHitLayer.MakeIdentity();
    hit = false;
    hitIn3DLayer = false;
    if (partner) {
        partner->scene = sceneIn;
        partner->currentSensorGroup = partner->hitSensorGroup = partner->hitAppearance = nullptr;
    }
    if (!sceneIn || !partner)
        return;
    if (NodeBase* owner = sceneIn->GetOwnerNode()) {
        owner->UpdateBounds();
        Walk(*owner);
    }
    PickAppearances();
}

void RayIntersectionVisitor2D::PickAppearances() {
    if (!partner || m_textureDepth >= kMaxTextureNesting)
        return;
    if (m_textureDepth == 0)
        hitInTexture = false;
    ++m_textureDepth;
    while (NodeBase* appearance = partner->hitAppearance) {
        partner->hitAppearance = nullptr;
        Walk(*appearance);
    }
    --m_textureDepth;
}

void RayIntersectionVisitor2D::_SetPointerScene(SceneBase* pointed) const {
    if (!registry || !pointed || !partner->pointingPick)
        return;
    registry->pointerScene = pointed;
    if (pointed->IsNavigable())
        registry->pointerNavigableScene = pointed;
}

NodeBase* RayIntersectionVisitor2D::PickNode(NodeBase* node, float x, float y, float aspect, Vec3<float>& point,
                                             Vec3<float>& normal, Vec2<float>& texCoord,
                                             Matrix4<float>& transform) {
    pointX = x;
    pointY = y / aspect;
    m_pickAspect = aspect;
    matrix2D.MakeIdentity();
    sceneToHitLayer.MakeIdentity();
    hit = false;
    hitIn3DLayer = false;
    if (!partner || !node)
        return nullptr;
    partner->currentSensorGroup = partner->hitSensorGroup = partner->hitGeometry = nullptr;
    partner->pointingPick = false;
    node->UpdateBounds();
    Walk(*node);
    if (!hit)
        return nullptr;
    point = {hitPoint2D.x, hitPoint2D.y, 0};
    normal = {0, 0, 1};
    texCoord = partner->hitTexCoord;
    transform = Spread(hitMatrix2D);
    return partner->hitGeometry;
}

void RayIntersectionVisitor2D::RecordHit(NodeBase& geometry, const Vec2<float>& point) {
    ++m_records;
    hit = true;
    hitPoint2D = point;
    hitMatrix2D = matrix2D;
    partner->hitSensorGroup = partner->currentSensorGroup;
    partner->hitGeometry = &geometry;
    if (scene)
        partner->scene = scene;
}

void RayIntersectionVisitor2D::_GroupWalk(NodeBase& group, const std::vector<SPtr<NodeBase>>& children,
                                          bool lastFirst) {
    NodeBase* const outerSensorGroup = partner->currentSensorGroup;
    if (ListsSensors(group))
        partner->currentSensorGroup = &group;
    if (lastFirst) {
        for (size_t i = children.size(); i-- > 0 && !hit;)
            if (children[i])
                Walk(*children[i]);
    } else {
        // Without a stop a later child overwrites an earlier hit: it is drawn on top.
        for (const SPtr<NodeBase>& child : children)
            if (child)
                Walk(*child);
    }
    if (&group == partner->hitSensorGroup)
        sensorGroupMatrix2D = matrix2D;
    partner->currentSensorGroup = outerSensorGroup;
}

void RayIntersectionVisitor2D::_WalkTransform2D(NodeBase& node) {
    auto& transform = static_cast<Transform2D&>(node);
    const Vec2<float> t = transform.translation.GetValue(), c = transform.center.GetValue(),
                      s = transform.scale.GetValue();
    const float angle = transform.rotationAngle.GetValue(), orientation = transform.scaleOrientation.GetValue();
    const Matrix3<float> saved = matrix2D;
    const bool scaled = s.x != 1.0f || s.y != 1.0f;
    if (t.x != 0.0f || t.y != 0.0f)
        matrix2D.AppendTranslation(-t.x, -t.y);
    if (c.x != 0.0f || c.y != 0.0f)
        matrix2D.AppendTranslation(-c.x, -c.y);
    if (angle != 0.0f)
        matrix2D.AppendRotation(-angle);
    if (orientation != 0.0f) {
        matrix2D.AppendRotation(-orientation);
        if (scaled)
            matrix2D.AppendScale(1.0f / s.x, 1.0f / s.y);
        matrix2D.AppendRotation(orientation);
    } else if (scaled) {
        matrix2D.AppendScale(1.0f / s.x, 1.0f / s.y);
    }
    if (c.x != 0.0f || c.y != 0.0f)
        matrix2D.AppendTranslation(c.x, c.y);
    _GroupWalk(node, transform.GetChildrenField().GetNodes());
    matrix2D = saved;
}

void RayIntersectionVisitor2D::_WalkForm(NodeBase& node) {
    auto& form = static_cast<Form&>(node);
    const FormLayout* layout = form.GetRenderCache() ? form.GetLayout() : nullptr;
    if (!layout)
        return;
    // Where the drawing puts each child, without its whole-pixel snapping; the last drawn is tried first.
    const std::vector<SPtr<NodeBase>>& children = form.GetChildrenField().GetNodes();
    for (size_t i = children.size(); i-- > 0 && !hit;) {
        if (!children[i])
            continue;
        const Vec2<float> offset = layout->GetChildOffset(i, false);
        const Matrix3<float> saved = matrix2D;
        matrix2D.AppendTranslation(-offset.x, -offset.y);
        Walk(*children[i]);
        matrix2D = saved;
    }
}

bool RayIntersectionVisitor2D::_IntoLayer2D(NodeBase& node, const Vec2<float>& size, Matrix3<float>& toLocal) const {
    const Vec2<float> p = LocalPoint();
    if (!((size.x / 2 > std::fabs(p.x) || size.x < 0.0f) && (size.y / 2 > std::fabs(p.y) || size.y < 0.0f)))
        return false;
    // An unbounded side measures from the layer's own origin as it lies in the outer scene.
    Vec2<float> origin(0, 0);
    origin *= matrix2D;
    toLocal = matrix2D;
    toLocal.AppendTranslation(size.x < 0.0f ? -origin.x : 0.0f, size.y < 0.0f ? -origin.y : 0.0f);
    // Across the extent the layer covers, its content spans -1 to 1 along its longer side in pixels.
    const Layer2DRenderCache* cache = static_cast<Layer2D&>(node).GetRenderCache();
    const float extentX = cache && cache->extentX > 0.0f ? cache->extentX : 1.0f;
    const float extentY = cache && cache->extentY > 0.0f ? cache->extentY : 1.0f;
    const float ratio = cache && cache->pixelWidth > 0 && cache->pixelHeight > 0
                            ? static_cast<float>(cache->pixelWidth) / static_cast<float>(cache->pixelHeight)
                            : 1.0f;
    toLocal.AppendScale(2.0f / extentX * (ratio <= 1.0f ? ratio : 1.0f),
                        2.0f / extentY / (ratio <= 1.0f ? 1.0f : ratio));
    return true;
}

void RayIntersectionVisitor2D::_WalkLayer2D(NodeBase& node) {
    auto& layer = static_cast<Layer2D&>(node);
    const Matrix3<float> outerMatrix = matrix2D;
    const float outerX = pointX, outerY = pointY;
    SceneBase* const outerScene = scene;
    NodeBase* const outerSensorGroup = partner->currentSensorGroup;
    if (ListsSensors(node))
        partner->currentSensorGroup = &node;
    if (const Layer2DRenderCache* cache = layer.GetRenderCache())
        matrix2D.AppendRotation(-cache->undoneRotation);
    const Vec2<float> size = layer.size.GetValue();
    Matrix3<float> toLocal;
    if (_IntoLayer2D(node, size, toLocal)) {
        const Matrix3<float> before = matrix2D;
        Vec2<float> local(pointX, pointY);
        local *= toLocal;
        pointX = local.x;
        pointY = local.y;
        matrix2D.MakeIdentity();
        scene = layer.GetScene();
        for (size_t i = layer.GetChildrenField().GetNodes().size(); i-- > 0 && !hit;)
            if (NodeBase* child = layer.GetChildrenField().GetNodes()[i].Get())
                Walk(*child);
        if (layer.background.GetNode()) {
            hit = true;
            partner->scene = scene;
        }
        scene = outerScene;
        if (&node == partner->hitSensorGroup)
            sensorGroupMatrix2D = matrix2D;
        if (hit) {
            layerMatrix = before;
            layerHalfWidth = size.x / 2;
            layerHalfHeight = size.y / 2;
            Matrix3<float> chain = toLocal;
            chain.MultRight(sceneToHitLayer);
            sceneToHitLayer = chain;
        }
    }
    pointX = outerX;
    pointY = outerY;
    matrix2D = outerMatrix;
    partner->currentSensorGroup = outerSensorGroup;
}

bool RayIntersectionVisitor2D::_PickIn3DLayer(SceneBase* layerScene, float x, float y, float aspect) {
    if (!layerScene)
        return false;
    SceneBase* const outerScene = partner->scene;
    NodeBase* const outerSensorGroup = partner->hitSensorGroup;
    const bool outerPointing = partner->pointingPick;
    partner->Pick(layerScene, x, y, aspect);
    partner->pointingPick = outerPointing;
    if (partner->hitDistanceSq > 0.0f) {
        hitIn3DLayer = true;
        return true;
    }
    partner->scene = outerScene;
    partner->hitSensorGroup = outerSensorGroup;
    return false;
}

void RayIntersectionVisitor2D::_WalkLayerSet(NodeBase& node) {
    auto& set = static_cast<LayerSet&>(node);
    SceneBase* const setScene = set.GetScene();
    // The set's scene covers the world's viewport.
    if (auto* root = dynamic_cast<RootNode*>(set.GetRootContext(false)); root && setScene) {
        const SceneBase& world = root->GetRootScene();
        setScene->SetViewport(world.GetViewportX(), world.GetViewportY(), world.GetViewportWidth(),
                              world.GetViewportHeight());
    }
    NodeBase* const outerSensorGroup = partner->currentSensorGroup;
    SceneBase* const outerScene = scene;
    if (setScene)
        scene = setScene;
    for (int32_t k : set.GetPickOrder()) {
        if (NodeBase* layer = set.GetLayer(k))
            Walk(*layer);
        if (hit)
            break;
    }
    if (auto* root = dynamic_cast<RootNode*>(set.GetRootContext(false)))
        _SetPointerScene(set.GetInputScene(&root->GetRootScene()));
    scene = outerScene;
    partner->currentSensorGroup = outerSensorGroup;
}

void RayIntersectionVisitor2D::_WalkLayer(NodeBase& node) {
    auto* base = dynamic_cast<LayerBase*>(&node);
    if (!base || !base->GetIsPickableField().GetValue())
        return;
    SceneBase* const layerScene = node.GetScene();
    if (!layerScene)
        return;
    const Matrix3<float> outerMatrix = matrix2D;
    NodeBase* const outerSensorGroup = partner->currentSensorGroup;
    // Where the point lies in the window, then in the layer's viewport (-1 to 1 across it).
    const int32_t windowWidth = scene ? scene->GetViewportWidth() : 0;
    const int32_t windowHeight = scene ? scene->GetViewportHeight() : 0;
    float x = pointX, y = pointY * m_pickAspect, aspect = m_pickAspect;
    if (windowWidth > 0 && windowHeight > 0) {
        Viewport::Rectangle rectangle{0, 0, windowWidth, windowHeight};
        if (node.GetNodeType() == NodeTypeLayer)
            rectangle = static_cast<Layer&>(node).ApplyViewport(windowWidth, windowHeight);
        else if (node.GetNodeType() == NodeTypeLayoutLayer)
            rectangle = static_cast<LayoutLayer&>(node).ApplyViewport(windowWidth, windowHeight);
        const float pixelX = static_cast<float>(windowWidth) * (x + 1.0f) / 2.0f;
        const float pixelY = static_cast<float>(windowHeight) * (y + 1.0f) / 2.0f;
        const float width = static_cast<float>(std::max(rectangle.width, 1));
        const float height = static_cast<float>(std::max(rectangle.height, 1));
        x = 2.0f * (pixelX - static_cast<float>(rectangle.x)) / width - 1.0f;
        y = 2.0f * (pixelY - static_cast<float>(rectangle.y)) / height - 1.0f;
        aspect = width / height;
    }
    // Outside its viewport nothing of the layer is drawn, nothing of it is picked.
    if (std::fabs(x) <= 1.0f && std::fabs(y) <= 1.0f) {
        if (_PickIn3DLayer(layerScene, x, y, aspect)) {
            hit = true;
            layerHalfWidth = layerHalfHeight = -1;
            layerMatrix = matrix2D;
        }
        // A layer with a background hides the layers below it from the pointer.
        if (node.GetNodeType() == NodeTypeLayer &&
            static_cast<Layer&>(node).GetStackHandler().GetTop(StackHandler::Backgrounds))
            hit = true;
    }
    matrix2D = outerMatrix;
    partner->currentSensorGroup = outerSensorGroup;
}

void RayIntersectionVisitor2D::_WalkLayer3D(NodeBase& node) {
    auto& layer = static_cast<Layer3D&>(node);
    const Matrix3<float> outerMatrix = matrix2D;
    NodeBase* const outerSensorGroup = partner->currentSensorGroup;
    if (ListsSensors(node))
        partner->currentSensorGroup = &node;
    if (const Layer3DRenderCache* cache = layer.GetRenderCache())
        matrix2D.AppendRotation(-cache->undoneRotation);
    const Vec2<float> size = layer.size.GetValue();
    Vec2<float> p = LocalPoint();
    const bool inside = (size.x / 2 > std::fabs(p.x) || size.x < 0.0f) && (size.y / 2 > std::fabs(p.y) || size.y < 0.0f);
    SceneBase* const layerScene = layer.GetScene();
    if (inside && layerScene) {
        _SetPointerScene(layerScene);
        // An unbounded side measures from the layer's own origin and spans the outer scene.
        Vec2<float> origin(0, 0);
        origin *= matrix2D;
        const float halfX = size.x > 0.0f ? size.x / 2 : 1.0f;
        const float halfY = size.y > 0.0f ? size.y / 2 : 1.0f / m_pickAspect;
        if (size.x <= 0.0f)
            p.x -= origin.x;
        if (size.y <= 0.0f)
            p.y -= origin.y;
        const int32_t width = layerScene->GetViewportWidth(), height = layerScene->GetViewportHeight();
        const float aspect = width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height)
                                                     : halfX / halfY;
        if (_PickIn3DLayer(layerScene, p.x / halfX, p.y / halfY, aspect)) {
            layerHalfWidth = size.x / 2;
            layerHalfHeight = size.y / 2;
            layerMatrix = matrix2D;
            hit = true;
        }
        if (layer.background.GetNode())
            hit = true;
    }
    if (&node == partner->hitSensorGroup)
        sensorGroupMatrix2D = matrix2D;
    matrix2D = outerMatrix;
    partner->currentSensorGroup = outerSensorGroup;
}

void RayIntersectionVisitor2D::_WalkShape(NodeBase& node) {
    auto* shape = dynamic_cast<ShapeBase*>(&node);
    NodeBase* geometry = shape ? shape->GetGeometryField().GetNode() : nullptr;
    if (!geometry)
        return;
    Walk(*geometry);
    if (partner->hitGeometry && ResolveProtoInstance(geometry) == partner->hitGeometry) {
        NodeBase* appearance = shape->GetAppearanceField().GetNode();
        partner->hitAppearance = appearance ? ResolveProtoInstance(appearance) : nullptr;
    }
}

void RayIntersectionVisitor2D::_WalkGeometry(NodeBase& node) {
    const Vec2<float> p = LocalPoint();
    const float r2 = p.x * p.x + p.y * p.y;
    Vec2<float> texCoord;
    switch (node.GetNodeType()) {
    case NodeTypeCircle2D: {
        const auto& circle = static_cast<const Circle2D&>(node);
        const float radius = circle.radius.GetValue();
        if (!circle.filled.GetValue() || !(r2 < radius * radius))
            return;
        texCoord = {p.x / (2 * radius) + 0.5f, p.y / (2 * radius) + 0.5f};
        break;
    }
    case NodeTypeDisk2D: {
        const auto& disk = static_cast<const Disk2D&>(node);
        const float outer = disk.outerRadius.GetValue(), inner = disk.innerRadius.GetValue();
        if (!(r2 >= inner * inner && r2 < outer * outer))
            return;
        texCoord = {p.x / (2 * outer) + 0.5f, p.y / (2 * outer) + 0.5f};
        break;
    }
    case NodeTypeArcClose2D: {
        const auto& arc = static_cast<const ArcClose2D&>(node);
        const float radius = arc.radius.GetValue();
        if (!InsideArcClose(p.x, p.y, radius, arc.startAngle.GetValue(), arc.endAngle.GetValue(),
                            arc.chordClosure != 0))
            return;
        texCoord = {p.x / (2 * radius) + 0.5f, p.y / (2 * radius) + 0.5f};
        break;
    }
    case NodeTypeRectangle2D: {
        const Vec2<float> size = static_cast<const Rectangle2D&>(node).size.GetValue();
        if (!(std::fabs(p.x) < size.x / 2 && std::fabs(p.y) < size.y / 2))
            return;
        texCoord = {p.x / size.x + 0.5f, p.y / size.y + 0.5f};
        break;
    }
    case NodeTypeTriangleSet2D: {
        const std::vector<Vec2<float>>& v = static_cast<const TriangleSet2D&>(node).vertices.GetValue();
        bool inside = false;
        for (size_t i = 0; i + 2 < v.size() && !inside; i += 3)
            inside = InsideTriangle2D(p.x, p.y, v[i], v[i + 1], v[i + 2]);
        if (!inside)
            return;
        Vec3<float> center, size;
        node.GetBBoxCenter(center);
        node.GetBBoxSize(size);
        texCoord = {(p.x - center.x) / size.x + 0.5f, (p.y - center.y) / size.y + 0.5f};
        break;
    }
    case NodeTypeText: {
        Vec3<float> center, size;
        node.GetBBoxCenter(center);
        node.GetBBoxSize(size);
        if (!(std::fabs(p.x - center.x) < size.x / 2 && std::fabs(p.y - center.y) < size.y / 2))
            return;
        break;
    }
    default:
        return;
    }
    RecordHit(node, p);
    partner->hitTexCoord = texCoord;
}

// A shader's textures are the ones its cache collected from its node fields; no cache here keeps such a
// list, so only the appearance's own texture leads on.
void RayIntersectionVisitor2D::_WalkAppearance(NodeBase& node) {
    if (NodeBase* texture = static_cast<Appearance&>(node).texture.GetNode())
        Walk(*texture);
}

void RayIntersectionVisitor2D::_WalkCompositeTexture2D(NodeBase& node) {
    auto& texture = static_cast<CompositeTexture2D&>(node);
    if (!texture.isPickable.GetValue())
        return;
    NodeBase* const outerSensorGroup = partner->currentSensorGroup;
    if (ListsSensors(node))
        partner->currentSensorGroup = &node;
    const float outerX = pointX, outerY = pointY;
    const Matrix3<float> outerMatrix = matrix2D;
    const bool outerHit = hit;
    SceneBase* const outerScene = scene;
    SceneBase* const outerPartnerScene = partner->scene;
    const uint64_t recordsBefore = m_records;
    hit = false;
    // The texture's scene as drawn into its target, at the hit's texture coordinate.
    const Vec2<float> point = texture.GetPickPoint(partner->hitTexCoord);
    pointX = point.x;
    pointY = point.y;
    matrix2D.MakeIdentity();
    scene = texture.GetScene();
    partner->scene = scene;
    const std::vector<SPtr<NodeBase>>& children = texture.GetChildrenField().GetNodes();
    for (size_t i = children.size(); i-- > 0 && !hit;)
        if (children[i])
            Walk(*children[i]);
    if (hit || texture.background.GetNode()) {
        hit = true;
        layerMatrix = outerMatrix;
        if (m_records != recordsBefore)
            hitInTexture = true;
    } else {
        partner->scene = outerPartnerScene;
        hit = outerHit;
    }
    if (&node == partner->hitSensorGroup)
        sensorGroupMatrix2D = matrix2D;
    scene = outerScene;
    pointX = outerX;
    pointY = outerY;
    matrix2D = outerMatrix;
    partner->currentSensorGroup = outerSensorGroup;
}

void RayIntersectionVisitor2D::_WalkCompositeTexture3D(NodeBase& node) {
    auto& texture = static_cast<CompositeTexture3D&>(node);
    SceneBase* const textureScene = texture.GetScene();
    if (!textureScene)
        return;
    // A texture whose navigation is "NONE" alone takes no navigation from the pointer.
    bool steerable = true;
    if (auto* info = dynamic_cast<NavigationInfoBase*>(ResolveProtoInstance(texture.navigationInfo.GetNode()))) {
        const std::vector<std::string>& types = info->GetTypeField().GetValue();
        steerable = !(types.size() == 1 && types[0] == "NONE");
    }
    if (steerable)
        _SetPointerScene(textureScene);
    if (!texture.isPickable.GetValue())
        return;
    const float width = static_cast<float>(texture.GetTargetWidth());
    const float height = static_cast<float>(texture.GetTargetHeight());
    const Vec2<float> at = partner->hitTexCoord;
    const Matrix4<float> outerMatrix = partner->matrix;
    NodeBase* const outerSensorGroup = partner->currentSensorGroup;
    layerHalfWidth = layerHalfHeight = -1;
    partner->scene = textureScene;
    // The record is now the one found inside the texture, or none.
    partner->Pick(textureScene, 2.0f * at.x - 1.0f, 2.0f * at.y - 1.0f, width / height);
    partner->matrix = outerMatrix;
    partner->currentSensorGroup = outerSensorGroup;
}

void RayIntersectionVisitor2D::Walk(NodeBase& start) {
    NodeBase* resolved = ResolveProtoInstance(&start);
    if (!resolved || !partner || m_depth >= kMaxFlatPickDepth)
        return;
    ++m_depth;
    NodeBase& node = *resolved;
    switch (node.GetNodeType()) {
    case NodeTypeGroup:
    case NodeTypePickableGroup:
    case NodeTypeRenderGroup:
    case NodeTypeCADAssembly:
        _GroupWalk(node, static_cast<Group3DBase&>(node).GetChildrenField().GetNodes());
        break;
    case NodeTypeAnchor: {
        // A link is followed from anywhere in it, sensors or not.
        NodeBase* const outer = partner->currentSensorGroup;
        partner->currentSensorGroup = &node;
        if (auto* group = dynamic_cast<Group3DBase*>(&node))
            _GroupWalk(node, group->GetChildrenField().GetNodes());
        partner->currentSensorGroup = outer;
        break;
    }
    case NodeTypeCollision: {
        auto& collision = static_cast<Collision&>(node);
        if (collision.isPickable.GetValue())
            _GroupWalk(node, collision.GetChildrenField().GetNodes());
        break;
    }
    case NodeTypeSwitch:
        if (NodeBase* chosen = static_cast<Switch&>(node).GetChosenChild())
            Walk(*chosen);
        break;
    case NodeTypeCADLayer: {
        auto& layer = static_cast<CADLayer&>(node);
        const auto& visible = layer.visible.GetValue();
        const std::vector<SPtr<NodeBase>>& children = layer.GetChildrenField().GetNodes();
        std::vector<SPtr<NodeBase>> shown;
        for (size_t i = 0; i < children.size(); ++i)
            if (i >= visible.size() || visible[i])
                shown.push_back(children[i]);
        _GroupWalk(node, shown, false);
        break;
    }
    case NodeTypeOrderedGroup:
        // In drawing order, so that the last drawn is tried first.
        _GroupWalk(node, static_cast<OrderedGroup&>(node).GetChildrenInValueOrder());
        break;
    case NodeTypeTransform2D:
        _WalkTransform2D(node);
        break;
    case NodeTypeForm:
        _WalkForm(node);
        break;
    case NodeTypeLayer2D:
        _WalkLayer2D(node);
        break;
    case NodeTypeLayerSet:
        _WalkLayerSet(node);
        break;
    case NodeTypeLayer:
    case NodeTypeLayoutLayer:
        _WalkLayer(node);
        break;
    case NodeTypeLayer3D:
        _WalkLayer3D(node);
        break;
    case NodeTypeCADFace:
        if (NodeBase* shape = static_cast<CADFace&>(node).shape.GetNode())
            Walk(*shape);
        break;
    case NodeTypeInline: {
        auto& embedded = static_cast<Inline&>(node);
        NodeBase* const outer = partner->currentSensorGroup;
        if (embedded.IsLoaded() && embedded.GetState() >= Inline::StateReady)
            for (const SPtr<NodeBase>& child : embedded.GetContent().GetNodes())
                if (child && !hit)
                    Walk(*child);
        partner->currentSensorGroup = outer;
        break;
    }
    case NodeTypeShape:
        _WalkShape(node);
        break;
    case NodeTypeRenderShape:
        if (NodeBase* shape = static_cast<RenderShape&>(node).shape.GetNode())
            Walk(*shape);
        break;
    case NodeTypeRenderBuffer:
        if (NodeBase* texture = static_cast<RenderBuffer&>(node).renderTexture.GetNode())
            Walk(*texture);
        break;
    case NodeTypeAppearance:
        _WalkAppearance(node);
        break;
    case NodeTypeMultiTexture:
        for (const SPtr<NodeBase>& texture : static_cast<MultiTexture&>(node).texture.GetNodes())
            if (texture)
                Walk(*texture);
        break;
    case NodeTypeCompositeTexture2D:
        _WalkCompositeTexture2D(node);
        break;
    case NodeTypeCompositeTexture3D:
        _WalkCompositeTexture3D(node);
        break;
    default:
        if (auto* root = dynamic_cast<RootNode*>(&node)) {
            for (const SPtr<NodeBase>& child : root->GetChildren().GetNodes())
                if (child)
                    Walk(*child);
        } else {
            _WalkGeometry(node);
        }
        break;
    }
    --m_depth;
}

} // namespace core::picking
