#pragma once

#include "core/abstract/RigidJointBase.h"
#include "nodes/physics/PhysicsNode.h"

#include <utility>
#include <vector>

namespace core {

// What the six joints share: the bodies and the output selection of their base, and the marks that tell
// the engine to re-attach the joint, re-read the selection, or re-apply one parameter: each parameter
// field has a mark of its own, since applying one again can change the joint (an anchor or an axis is
// taken again where the bodies are now, a slider's force pushes again).
template <class T> class JointNode : public PhysicsNode<T, RigidJointBase> {
public:
    enum Change : uint32_t {
        ChangeBodies = 1u << 0,
        ChangeForceOutput = 1u << 1,
    };

    using PhysicsNode<T, RigidJointBase>::PhysicsNode;

    // The mark of a parameter field; 0 for a field that is no parameter.
    template <class F> static uint32_t ParameterBit(F T::*field) {
        for (const auto& [known, bit] : ParameterBits<F>())
            if (known == field)
                return bit;
        return 0;
    }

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
    // Every browser builds the class's table again: a field keeps the mark it was first given.
    template <class F> static void AddParameterEntry(FieldTable<T>& table, int typeCode, const char* name,
                                                     F T::*field) {
        uint32_t bit = ParameterBit(field);
        if (!bit) {
            bit = ChangeForceOutput << ++ParameterCount();
            ParameterBits<F>().emplace_back(field, bit);
        }
        T::AddMarkedEntry(table, typeCode, name, field, bit);
    }

private:
    template <class F> static std::vector<std::pair<F T::*, uint32_t>>& ParameterBits() {
        static std::vector<std::pair<F T::*, uint32_t>> bits;
        return bits;
    }
    static int& ParameterCount() {
        static int count = 0;
        return count;
    }
};

} // namespace core
