#pragma once

#include "core/abstract/NBodyCollidableBase.h"
#include "nodes/physics/PhysicsNode.h"

namespace core {

// What CollidableShape and CollidableOffset share: the pose and switch fields of their base, marked for
// the engine, and the bounds fields.
template <class T> class CollidableNode : public PhysicsNode<T, NBodyCollidableBase> {
public:
    enum Change : uint32_t {
        ChangeEnabled = 1u << 0,
        ChangeTranslation = 1u << 1,
        ChangeRotation = 1u << 2,
        ChangeAll = 7,
    };

    using PhysicsNode<T, NBodyCollidableBase>::PhysicsNode;

    void SetEnabled(NodeField* value) override {
        if (StoreDelivered(this->m_enabled, value))
            this->MarkPhysicsChange(ChangeEnabled);
    }
    NodeField* GetEnabled() override { return &this->m_enabled; }
    void SetRotation(NodeField* value) override {
        if (StoreDelivered(this->m_rotation, value))
            this->MarkPhysicsChange(ChangeRotation);
    }
    NodeField* GetRotation() override { return &this->m_rotation; }
    void SetTranslation(NodeField* value) override {
        if (StoreDelivered(this->m_translation, value))
            this->MarkPhysicsChange(ChangeTranslation);
    }
    NodeField* GetTranslation() override { return &this->m_translation; }

    bool IsEnabled() const { return this->m_enabled.GetValue(); }
    const Vec3<float>& GetTranslationValue() const { return this->m_translation.GetValue(); }
    const Rotation4<float>& GetRotationValue() const { return this->m_rotation.GetValue(); }
    // The engine writes the pose of the body the collidable follows.
    void SendPose(const Vec3<float>& translation, const Rotation4<float>& rotation) {
        this->m_translation.SetValueAndNotify(translation);
        this->m_rotation.SetValueAndNotify(rotation);
    }

protected:
    static void AddCollidableEntries(FieldTable<T>& table) {
        table.AddMetadataEntry();
        table.AddEntry(
            FieldCode::SFBool, "enabled", AccessCode::InputOutput, [](T& node) { return node.GetEnabled(); },
            [](T& node, NodeField* value) { node.SetEnabled(value); });
        table.AddEntry(
            FieldCode::SFRotation, "rotation", AccessCode::InputOutput, [](T& node) { return node.GetRotation(); },
            [](T& node, NodeField* value) { node.SetRotation(value); });
        table.AddEntry(
            FieldCode::SFVec3f, "translation", AccessCode::InputOutput,
            [](T& node) { return node.GetTranslation(); },
            [](T& node, NodeField* value) { node.SetTranslation(value); });
        table.AddEntry(
            FieldCode::SFVec3f, "bboxCenter", AccessCode::InitializeOnly,
            [](T& node) -> NodeField* { return &node.GetBboxCenterField(); },
            [](T& node, NodeField* value) { StoreDelivered(node.GetBboxCenterField(), value); });
        table.AddEntry(
            FieldCode::SFVec3f, "bboxSize", AccessCode::InitializeOnly,
            [](T& node) -> NodeField* { return &node.GetBboxSizeField(); },
            [](T& node, NodeField* value) { StoreDelivered(node.GetBboxSizeField(), value); });
    }
};

} // namespace core
