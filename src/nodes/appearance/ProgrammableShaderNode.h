#pragma once

#include "core/abstract/ProgrammableShaderInterface.h"
#include "core/abstract/VisitDispatch.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/DeclaredFieldList.h"

#include <cstdint>
#include <string>

namespace core {

class Namespace;
class NodeData;
class NodeVisitorBase;
class ReadVisitorBase;
class RootContext;

// The shader nodes that take fields declared by the scene (GLSL uniforms). Each node keeps a
// field table of its own; the factory's table carries only the name. T lists its six built-in
// fields in its constructor and implements SetField.
template <class T, class Base>
class ProgrammableShaderNode : public Base, public ProgrammableShaderInterface {
public:
    static constexpr bool kHasOwnFieldTable = true;
    static constexpr uint16_t kBuiltInFieldCount = 6;

    ProgrammableShaderNode(RootContext* rootContext, const char* name, int typeNumber)
        : Base(rootContext), m_fieldList(*this, name, typeNumber) {}

    static void BuildFieldTable(FieldTable<T>& table) { table.SetName(T::kTypeName); }

    NodeField* GetField(uint16_t index) override { return m_fieldList.Get(index); }
    NodeData* GetNodeData() const override { return m_fieldList.GetTable(); }

    bool AddInputField(int typeCode, const std::string& name) override {
        return m_fieldList.Declare(typeCode, name, AccessCode::InputOnly);
    }
    bool AddOutputField(int typeCode, const std::string& name) override {
        return m_fieldList.Declare(typeCode, name, AccessCode::OutputOnly);
    }
    bool AddInitializeField(int typeCode, const std::string& name) override {
        return m_fieldList.Declare(typeCode, name, AccessCode::InitializeOnly);
    }
    bool AddInputOutputField(int typeCode, const std::string& name) override {
        return m_fieldList.Declare(typeCode, name, AccessCode::InputOutput);
    }
    uint16_t GetBuiltInFieldCount() const override { return kBuiltInFieldCount; }

    void Accept(NodeVisitorBase&) override { VisitableBase::ModifyingVisitGuard guard(*this); }
    void ConstAccept(ReadVisitorBase& visitor) const override {
        DispatchConstVisit(static_cast<const T&>(*this), visitor);
    }

    // The copy gets the same declarations before the values are copied; it starts without a
    // render cache.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override {
        NodeBase* owner = parentField ? parentField->GetOwnerNode() : nullptr;
        T* copy = new T(owner ? owner->GetRootContext(false) : this->GetRootContext(false));
        copy->m_fieldList.DeclareLike(m_fieldList);
        copy->TakeCloneState(static_cast<const T&>(*this));
        if (parentField)
            copy->AddParent(parentField);
        if (this->GetNameId() != -1)
            copy->CopyName(*this, target);
        copy->CopyFields(*this, target);
        return copy;
    }

protected:
    // What a clone takes from its source besides fields; nothing by default.
    void TakeCloneState(const T&) {}

    DeclaredFieldList<T> m_fieldList;
};

} // namespace core
