#pragma once

#include "core/abstract/VisitDispatch.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldTableNode.h"

#include <type_traits>
#include <typeinfo>

namespace core {

// The delivered value as the field class F, or null when it is of another type, so
// that a mistyped delivery changes nothing instead of being misread.
template <class F> const F* DeliveredAs(const NodeField* value) {
    if (!value || value->GetType() != F::kTypeCode)
        return nullptr;
    // Nearly every value is of the field class itself, which a comparison of types tells without the
    // cast's search of the class tree.
    if (typeid(*value) == typeid(F))
        return static_cast<const F*>(value);
    // The type code alone is not enough: a plain list of strings and MFString share one.
    return dynamic_cast<const F*>(value);
}

// The class a delivered value of field class F has: a class that only gives its single-value field a
// name of its own (SFDouble) takes values made as the plain field as well.
template <class F> struct DeliveredClass {
    using type = F;
};
template <class F>
    requires std::is_base_of_v<SF<typename F::ValueType, F::kTypeCode>, F>
struct DeliveredClass<F> {
    using type = SF<typename F::ValueType, F::kTypeCode>;
};

// Stores a delivered value and sends the field's event; false when the type is wrong.
template <class F> bool StoreDelivered(F& field, const NodeField* value) {
    if constexpr (F::kTypeCode == FieldCode::MFString) {
        // A string list takes any list of strings, and the strings of a URL list, as its assignment does.
        if (!value || (value->GetType() != FieldCode::MFString && value->GetType() != FieldCode::MFURL))
            return false;
        static_cast<NodeField&>(field).SetValue(*value);
        return true;
    } else {
        const auto* delivered = DeliveredAs<typename DeliveredClass<F>::type>(value);
        if (!delivered)
            return false;
        field.SetValueAndNotify(delivered->GetValue());
        return true;
    }
}

class Namespace;
class NodeVisitorBase;
class ReadVisitorBase;
class RootContext;

// The operations every geometry-subsystem node class shares: its table-backed field
// access, the visits with their re-entry guards and the clone through the field table.
template <class T, class Base> class GeometryNode : public FieldTableNode<T, Base> {
public:
    using FieldTableNode<T, Base>::FieldTableNode;

    // No modifying walk treats these nodes specially; the guard still keeps it out of
    // a node that is being read.
    void Accept(NodeVisitorBase&) override { VisitableBase::ModifyingVisitGuard guard(*this); }

    void ConstAccept(ReadVisitorBase& visitor) const override {
        DispatchConstVisit(static_cast<const T&>(*this), visitor);
    }

    // The copy belongs to the context of the node that will hold it and carries the
    // source's DEF name into the target namespace.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override {
        NodeBase* owner = parentField ? parentField->GetOwnerNode() : nullptr;
        T* copy = new T(owner ? owner->GetRootContext(false) : this->GetRootContext(false));
        copy->SetFieldTable(this->GetFieldTable());
        if (parentField)
            copy->AddParent(parentField);
        if (this->GetNameId() != -1)
            copy->CopyName(*this, target);
        copy->CopyFields(*this, target);
        return copy;
    }
};

} // namespace core
