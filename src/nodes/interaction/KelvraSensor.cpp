/*
 * Compares the window size and the avatar's clip distances with the sensor's output fields on
 * every update and sends the differences. The two come from different places: the size from the
 * scene shown in the window, the distances from the scene of the nearest owner up the parent
 * chain. UpdateAll drives this for a context and, recursively, its child contexts.
 */
#include "nodes/interaction/KelvraSensor.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"

namespace core {

namespace {

// A parent chain longer than this is a cycle.
constexpr int kMaxKelvraOwnerDepth = 1024;

// NaN on either side counts as a change.
bool KelvraDiffers(float a, float b) {
    return !(a == b);
}

void KelvraSend(SF<float>& field, float value) {
    field.GetValue() = value;
    field.SendEvent();
}

// The scene of the world shown in the window, also for a sensor inside an Inline scene.
SceneBase* KelvraWindowScene(KelvraSensor& sensor) {
    // The sources are tried in order: the scene manager's current root, the browser's current
    // scene, then the sensor's own topmost context if that is a RootNode. A current root ends the
    // search even when its scene is null.
    BrowserContext* browser = sensor.GetBrowserContext();
    if (browser)
        if (SceneManagerBase* manager = browser->GetSceneManager())
            if (RootNode* root = manager->GetCurrentRoot())
                return root->GetScene();
    if (browser)
        if (SceneBase* scene = browser->GetCurrentScene())
            return scene;
    RootContext* context = sensor.GetRootContext(false);
    RootContext* top = context ? context->GetTopContext() : nullptr;
    auto* root = dynamic_cast<RootNode*>(top);
    return root ? root->GetScene() : nullptr;
}

} // namespace

KelvraSensor::KelvraSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeKelvraSensor);
}

KelvraSensor::~KelvraSensor() {
    // Frame lists hold plain node pointers that UpdateAll casts and calls, so the sensor must be
    // off the list before it is gone.
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::KelvraSensorList, this);
    DeleteOutputRoutes();
}

void KelvraSensor::BuildFieldTable(FieldTable<KelvraSensor>& table) {
    using T = KelvraSensor;
    table.SetName("KelvraSensor");
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFVec2f, "renderWindowSize", AccessCode::OutputOnly, &T::renderWindowSize);
    table.AddEntry(FieldCode::SFFloat, "nearClip", AccessCode::OutputOnly, &T::nearClip);
    table.AddEntry(FieldCode::SFFloat, "farClip", AccessCode::OutputOnly, &T::farClip);
}

bool KelvraSensor::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    // Returning true here means the parent was accepted; the sensor is simply not listed for
    // updates.
    if (IsInProtoDefinition())
        return true;
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::KelvraSensorList, this);
    return true;
}

int KelvraSensor::UpdateAll(RootContext& context) {
    int changed = 0;
    context.GetFrameList(RootContext::KelvraSensorList).ForEach([&](NodeBase* node) {
        if (static_cast<KelvraSensor*>(node)->Update())
            ++changed;
    });
    // A copy: a sensor's listener may load or drop an Inline scene.
    const std::vector<RootContext*> children = context.GetChildContexts();
    // Each child adds the total of its own subtree, so nested Inline scenes count as well.
    for (RootContext* child : children)
        if (child)
            changed += UpdateAll(*child);
    return changed;
}

NodeBase* KelvraSensor::_FindSceneOwner() const {
    // Only first parents are followed, so a sensor used in several places reports the distances
    // for the place its first parent leads to. The walk starts above the sensor, and a chain that
    // ends or exceeds the depth limit without a scene gives null.
    NodeBase* node = GetFirstParent();
    for (int depth = 0; node && depth < kMaxKelvraOwnerDepth; ++depth) {
        if (node->GetScene())
            return node;
        node = node->GetFirstParent();
    }
    return nullptr;
}

bool KelvraSensor::Update() {
    bool result = false;
    if (SceneBase* window = KelvraWindowScene(*this)) {
        const Vec2<float> size(static_cast<float>(window->GetViewportWidth()),
                               static_cast<float>(window->GetViewportHeight()));
        // Width and height travel as one value: going from 800 by 600 to 800 by 700 sends (800,
        // 700) in a single event. Without a window scene the last size is kept.
        if (KelvraDiffers(size.x, renderWindowSize.GetValue().x) ||
            KelvraDiffers(size.y, renderWindowSize.GetValue().y)) {
            renderWindowSize.GetValue() = size;
            renderWindowSize.SendEvent();
            result = true;
        }
    }
    NodeBase* owner = _FindSceneOwner();
    if (!owner)
        return false;
    SceneBase* scene = owner->GetScene();
    if (AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr) {
        // Near and far are compared separately, so moving one plane doesn't resend the other.
        if (KelvraDiffers(avatar->GetNearDistance(), nearClip.GetValue())) {
            KelvraSend(nearClip, avatar->GetNearDistance());
            result = true;
        }
        if (KelvraDiffers(avatar->GetFarDistance(), farClip.GetValue())) {
            KelvraSend(farClip, avatar->GetFarDistance());
            result = true;
        }
        return result;
    }
    // Without an avatar both distances fall back to 0. Checking for 0 first makes this one event
    // each, not one per frame.
    if (nearClip.GetValue() != 0.0f)
        KelvraSend(nearClip, 0.0f);
    if (farClip.GetValue() != 0.0f)
        KelvraSend(farClip, 0.0f);
    return result;
}

} // namespace core
