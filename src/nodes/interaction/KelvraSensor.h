#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/abstract/SensorBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Tells the scene, once a frame, the size of the render window and the near and far clipping distances
// of the avatar of the scene or layer that holds the sensor; each output is sent only when it changed.
// It reaches the walks as a sensor but has no enabled field and reports no sensor type.
class KelvraSensor : public InteractionNode<KelvraSensor, SensorBase> {
public:
    explicit KelvraSensor(RootContext* rootContext);
    ~KelvraSensor() override;

    static void BuildFieldTable(FieldTable<KelvraSensor>& table);
    // Updates every sensor of the context and of its child contexts (loaded Inline scenes); returns how
    // many reported a change of their own.
    static int UpdateAll(RootContext& context);

    bool AddParent(NodeField* field) override;
    void GetTypes(std::vector<int>& types) const override { NodeBase::GetTypes(types); }
    bool IsOfType(int code) const override { return NodeBase::IsOfType(code); }
    void SetEnabled(NodeField*) override {}
    SF<bool>* GetEnabled() override { return nullptr; }
    // One frame's update; true when the window size or a clip distance was sent.
    bool Update();

    SF<Vec2<float>> renderWindowSize;
    SF<float> nearClip;
    SF<float> farClip;

private:
    // The nearest ancestor that carries a scene (a world root or a layer), found afresh each time so
    // that an owner gone from the graph is never used.
    NodeBase* _FindSceneOwner() const;
};

} // namespace core
