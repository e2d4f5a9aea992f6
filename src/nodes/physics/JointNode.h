#pragma once

#include "core/abstract/RigidJointBase.h"
#include "nodes/physics/PhysicsNode.h"

namespace core {

// What the six joints share: the bodies and the output selection of their base, and the marks that tell
// the engine to re-attach the joint, re-apply its parameters or re-read the selection.
template <class T> class JointNode : public PhysicsNode<T, RigidJointBase> {
public:
    enum Change : uint32_t {
        ChangeParameters = 1u << 0,
        ChangeBodies = 1u << 1,
        ChangeForceOutput = 1u << 2,
    };

    using PhysicsNode<T, RigidJointBase>::PhysicsNode;

protected:
    static void AddBodyEntry(FieldTable<T>& table, const char* name, bool first) {
        table.AddEntry(
            FieldCode::SFNode, name, AccessCode::InputOutput,
            [first](T& node) -> NodeField* { return first ? &node.GetBody1Field() : &node.GetBody2Field(); },
            [first](T& node, NodeField* value) {
                if (StoreDeliveredNode(first ? node.GetBody1Field() : node.GetBody2Field(), value))
                    node.MarkPhysicsChange(ChangeBodies);
            });
    }
    static void AddForceOutputEntry(FieldTable<T>& table) {
        table.AddEntry(
            FieldCode::MFString, "forceOutput", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.GetForceOutputField(); },
            [](T& node, NodeField* value) {
                if (StoreDelivered(node.GetForceOutputField(), value))
                    node.MarkPhysicsChange(ChangeForceOutput);
            });
    }
    template <class F> static void AddParameterEntry(FieldTable<T>& table, int typeCode, const char* name,
                                                     F T::*field) {
        T::AddMarkedEntry(table, typeCode, name, field, ChangeParameters);
    }
};

} // namespace core
