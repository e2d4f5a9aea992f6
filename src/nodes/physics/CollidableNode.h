/*
 * Gives collidable classes their pose, their switch and a bounding box through a template base. A
 * delivered field value goes through a setter, which stores it, marks the node changed if the pose
 * is concerned, and sets a bit telling the engine which property is new. Poses coming from the
 * engine enter through SendPose, which sets no such bit. UpdateBounds later turns the pending
 * change flags into one stored box, and the two box getters return that box as it stands, so they
 * show the state of the last update.
 */
#pragma once

#include "core/abstract/ChildBounds.h"
#include "core/abstract/NBodyCollidableBase.h"
#include "core/math/Matrix4.h"
#include "nodes/physics/PhysicsNode.h"

namespace core {

// What CollidableShape and CollidableOffset share: the pose and switch fields of their base, marked for
// the engine, and the bounds: the box of the one child they hold (T::GetHeldNode), or their declared box,
// carried by their pose. A new pose marks the node changed, so a moving collidable is culled by its
// current box.
template <class T> class CollidableNode : public PhysicsNode<T, NBodyCollidableBase> {
public:
    // One bit for each property, passed to MarkPhysicsChange. ChangeAll is 1 + 2 + 4 = 7 and has
    // to be widened by hand when a bit is added.
    enum Change : uint32_t {
        ChangeEnabled = 1u << 0,
        ChangeTranslation = 1u << 1,
        ChangeRotation = 1u << 2,
        ChangeAll = 7,
    };

    using PhysicsNode<T, NBodyCollidableBase>::PhysicsNode;

    void SetEnabled(NodeField* value) override {
        // Switching moves nothing, so only the engine is told and the stored box stays valid.
        if (StoreDelivered(this->m_enabled, value))
            this->MarkPhysicsChange(ChangeEnabled);
    }
    NodeField* GetEnabled() override { return &this->m_enabled; }
    void SetRotation(NodeField* value) override {
        // A pose change needs both marks: the first makes UpdateBounds carry the box again, the
        // second hands the new rotation to the engine.
        if (StoreDelivered(this->m_rotation, value)) {
            this->MarkChanged();
            this->MarkPhysicsChange(ChangeRotation);
        }
    }
    NodeField* GetRotation() override { return &this->m_rotation; }
    void SetTranslation(NodeField* value) override {
        if (StoreDelivered(this->m_translation, value)) {
            this->MarkChanged();
            this->MarkPhysicsChange(ChangeTranslation);
        }
    }
    NodeField* GetTranslation() override { return &this->m_translation; }

    bool IsEnabled() const { return this->m_enabled.GetValue(); }
    const Vec3<float>& GetTranslationValue() const { return this->m_translation.GetValue(); }
    const Rotation4<float>& GetRotationValue() const { return this->m_rotation.GetValue(); }
    // The engine writes the pose of the body the collidable follows; the engine is not told again.
    void SendPose(const Vec3<float>& translation, const Rotation4<float>& rotation) {
        this->m_translation.SetValueAndNotify(translation);
        this->m_rotation.SetValueAndNotify(rotation);
        // Without this mark UpdateBounds would return early and keep the box of the previous pose.
        this->MarkChanged();
    }

    // The pose as a matrix: the rotation first, then the translation.
    Matrix4<float> GetPoseMatrix() const {
        Matrix4<float> pose;
        // The calls stand in the reverse of the order a point meets them. With a counter-clockwise
        // quarter turn about z and a translation of (1,0,0), the point (1,0,0) turns to (0,1,0)
        // and then moves to (1,1,0).
        pose.Translate(this->m_translation.GetValue());
        pose.Rotate(this->m_rotation.GetValue());
        return pose;
    }

    void GetBBoxSize(Vec3<float>& size) const override { size = m_boxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_boxCenter; }
    // True when the box came from the child.
    bool UpdateBounds(bool = false) override {
        // With no change flag pending the stored box is kept and the result is false, whatever the
        // source of that box.
        if (!this->HasFlag(NodeBase::kChangeFlags))
            return false;
        NodeBase* child = ResolveProtoInstance(static_cast<const T*>(this)->GetHeldNode());
        const Vec3<float> declared = this->m_bboxSize.GetValue();
        // The child has to be brought up to date before its box is read below. This test also
        // needs the flags, so they are cleared only afterwards.
        if (this->HasFlag(NodeBase::FlagChildChanged))
            ChildBounds::UpdateOneChild(*this, child, declared);
        this->ClearFlags(NodeBase::kChangeFlags);
        const bool computed = ChildBounds::IsComputedSize(declared);
        Vec3<float> center, size;
        if (!computed) {
            center = this->m_bboxCenter.GetValue();
            size = declared;
        } else if (child) {
            child->GetBBoxSize(size);
            // One positive extent is enough, so a flat or line-like child such as (2,0,0) keeps
            // its box. A size with no positive extent is reset to zero and the child's center is
            // not asked for.
            if (size.x > 0.0f || size.y > 0.0f || size.z > 0.0f)
                child->GetBBoxCenter(center);
            else
                size = Vec3<float>();
        }
        // A zero size stands for no box: it skips the pose and stays zero.
        if (size != Vec3<float>())
            ChildBounds::Carry(GetPoseMatrix(), center, size);
        m_boxCenter = center;
        m_boxSize = size;
        return computed;
    }

protected:
    // To be called from BuildFieldTable of the derived class. The first three entries store
    // through the setters above, so a delivered value leaves the same marks as a direct call.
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
            [](T& node, NodeField* value) {
                // The declared box concerns the bounds alone, so the engine gets no mark.
                if (StoreDelivered(node.GetBboxCenterField(), value))
                    node.MarkChanged();
            });
        table.AddEntry(
            FieldCode::SFVec3f, "bboxSize", AccessCode::InitializeOnly,
            [](T& node) -> NodeField* { return &node.GetBboxSizeField(); },
            [](T& node, NodeField* value) {
                if (StoreDelivered(node.GetBboxSizeField(), value))
                    node.MarkChanged();
            });
    }

private:
    // The result of UpdateBounds, with the pose already applied; the declared box stays untouched
    // in the fields of the base.
    Vec3<float> m_boxCenter;
    Vec3<float> m_boxSize;
};

} // namespace core
