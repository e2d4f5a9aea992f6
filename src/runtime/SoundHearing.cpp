#include "runtime/SoundHearing.h"

#include "core/abstract/ViewpointBase.h"
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/module/AudioEngineBase.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "media/SoundSourceCaches.h"
#include "nodes/sound/AudioClip.h"
#include "nodes/sound/Sound.h"
#include "nodes/sound/Sound2D.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "runtime/Avatar.h"
#include "runtime/LocalTransform.h"
#include "services/Registry.h"

#include <vector>

namespace core {

namespace {

// A scene graph deeper than this is a cycle the walk must not follow.
constexpr int kHearingWalkMostDepth = 512;

// Held: what the engine sends while it hears one sound must not take another from under the walk.
struct HeardSound {
    SPtr<NodeBase> node;
    Matrix4<float> transform;
};

class HearingCollector {
public:
    explicit HearingCollector(SceneManagerBase* scenes) : m_scenes(scenes) {}

    // Inline content is reached through its Inline node and seen by the world's viewer.
    void VisitWorld(RootContext& world) {
        for (AvatarBase* base : world.GetAvatars()) {
            auto* avatar = dynamic_cast<Avatar*>(base);
            SceneBase* scene = avatar ? avatar->GetScene() : nullptr;
            if (!scene || scene->GetOwnerNode() != &world)
                continue;
            m_matrix = ViewOf(*scene, *avatar);
            m_depth = 0;
            Visit(world);
            return;
        }
    }

    std::vector<HeardSound> heard;

private:
    // The viewer's transform as the environmental sensors see it: the avatar in the bound viewpoint's
    // frame, a fixed camera without avatar navigation, the origin for a scene nobody navigates.
    Matrix4<float> ViewOf(SceneBase& scene, Avatar& avatar) const {
        Matrix4<float> view = Matrix4<float>::Identity();
        if (!scene.IsNavigable())
            return view;
        if (m_scenes && !m_scenes->IsAvatarNavigation()) {
            view.Translate(m_scenes->GetFixedCameraPosition());
            view.RotateQuaternion(Quaternion<float>(m_scenes->GetFixedCameraOrientation()));
            return view;
        }
        view.RotateQuaternion(ConjugateQuaternion(avatar.GetOrientation()));
        view.Translate(-avatar.GetPosition());
        if (ViewpointBase* viewpoint = scene.GetBoundViewpoint()) {
            CalcUpVisitor up(false, false, true, false);
            up.inverseMatrix = view;
            up.WalkFrom(*viewpoint);
            view = up.inverseMatrix;
        }
        return view;
    }

    void Visit(NodeBase& start) {
        NodeBase* node = ResolveProtoInstance(&start);
        if (!node || m_depth >= kHearingWalkMostDepth)
            return;
        ++m_depth;
        const int type = node->GetNodeType();
        if (type == NodeTypeSound || type == NodeTypeSound2D) {
            heard.push_back({SPtr<NodeBase>(node), m_matrix});
        } else if (type == NodeTypeTransform || type == NodeTypeCADPart) {
            const Matrix4<float> saved = m_matrix;
            AppendLocalTransform(*node, m_matrix);
            VisitChildren(*node);
            m_matrix = saved;
        } else {
            VisitChildren(*node);
        }
        --m_depth;
    }

    // One buffer for the whole walk: each level visits the entries it appended and drops them.
    void VisitChildren(NodeBase& node) {
        const size_t first = m_children.size();
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::Render, m_children);
        const size_t end = m_children.size();
        for (size_t i = first; i < end; ++i)
            Visit(*m_children[i]);
        m_children.resize(first);
    }

    SceneManagerBase* m_scenes;
    std::vector<NodeBase*> m_children;
    Matrix4<float> m_matrix;
    int m_depth = 0;
};

// Without sound on the machine the clips that would be heard are still measured once: their length
// drives their time model and whatever the world routes from duration_changed.
void MeasureSilentClips(RootContext& root, const std::vector<HeardSound>& heard) {
    Registry* registry = Registry::From(root.GetBrowserContext());
    if (!registry)
        return;
    for (const HeardSound& sound : heard) {
        NodeBase* source = nullptr;
        if (auto* placed = dynamic_cast<Sound*>(sound.node.Get()))
            source = placed->source.GetNode();
        else if (auto* flat = dynamic_cast<Sound2D*>(sound.node.Get()))
            source = flat->source.GetNode();
        if (auto* clip = dynamic_cast<AudioClip*>(ResolveProtoInstance(source)))
            AudioClipSoundCache::Of(*clip, registry, nullptr);
    }
}

} // namespace

void SoundHearing::Run(RootContext& root, SceneManagerBase* scenes, const EngineSource& engineSource,
                       bool measureWithoutEngine) {
    if (!engineSource)
        return;
    HearingCollector collector(scenes);
    // Sounds register with the context they are made in, so a world without one is not walked at all.
    if (root.AnyListed(RootContext::SoundList))
        collector.VisitWorld(root);
    AudioEngineBase* engine = engineSource(!collector.heard.empty());
    if (!engine) {
        if (measureWithoutEngine)
            MeasureSilentClips(root, collector.heard);
        return;
    }
    engine->BeginHearing();
    for (const HeardSound& sound : collector.heard) {
        if (sound.node->GetNodeType() == NodeTypeSound) {
            engine->SetTransform(sound.transform);
            engine->RenderSound(sound.node.Get());
        } else {
            engine->RenderSound2D(sound.node.Get());
        }
    }
    engine->UpdateSounds();
    engine->Commit();
}

} // namespace core
