#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/module/SPtr.h"
#include "script/ecma/ScriptObjectBase.h"

namespace core {

class NodeBase;
class NodeField;

// Type codes of field values: this base plus the field type code, apart from every code of the language.
constexpr int kScriptFieldTypeBase = 100;

// The number of components of a single-value field type with a fixed number of numbers (vectors, colours,
// rotations, matrices); 0 for other types.
int ScriptComponentCount(int fieldType);
// The field type's name ("SFVec3f").
std::string ScriptFieldTypeName(int fieldType);
// The class a field value of the type names in reports: its type's name, or "Array" for the matrices, images
// and the lists of booleans, times, doubles and double matrices.
std::string ScriptFieldClassName(int fieldType);

// A vector, colour, rotation or matrix value: a fixed list of numbers, with the members of its kind
// (x y z w, r g b a, angle) and its methods. A copy (a store, new SFVec3f(v)) has numbers of its own. A matrix
// row read out (m[1]) is a vector of its own too; a write through m[1][2] or m[1].x reaches the matrix as the
// row written back.
class ScriptFieldValue : public ScriptObjectBase {
public:
    explicit ScriptFieldValue(int fieldType);
    ScriptFieldValue(const ScriptFieldValue& other);
    ScriptFieldValue& operator=(const ScriptFieldValue& other);
    // A result of the kind's arithmetic: the numbers of the float kinds are kept in single precision.
    ScriptFieldValue(int fieldType, std::vector<double> components);
    // A value holding the numbers as they are given (new SFVec3f(0.1, ...), a copy): a float kind's numbers
    // are rounded when its arithmetic reads them and when a field takes them.
    static ScriptValue Exact(int fieldType, std::vector<double> numbers);

    int GetTypeCode() const override { return kScriptFieldTypeBase + m_kind; }
    std::string GetClassName() const override { return ScriptFieldClassName(m_kind); }
    std::string ToString() const override;
    // In arithmetic a field value counts as 0.
    ScriptValue ToNumber() const override { return ScriptValue::Integer(0); }
    bool Arithmetic(ScriptInterpreter& interpreter, int kind, const ScriptValue& other, bool onRight,
                    ScriptValue& result) override;
    bool ElementArithmetic(ScriptInterpreter& interpreter, int kind, const ScriptValue& other,
                           ScriptValue& result) override;
    ScriptObjectBase* CopyForChange() const override { return new ScriptFieldValue(*this); }
    bool IsValueLike() const override { return true; }
    ScriptValue DeepCopy(int) const override { return Detached(); }
    bool HasMember(const std::string& name) const override { return _Component(name) >= 0; }
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool CanSetMember(const std::string& name) const override { return HasMember(name); }
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                   const ScriptValue& value) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    bool HasElements() const override { return true; }
    ScriptValue GetElement(ScriptInterpreter& interpreter, int64_t index) override;
    void SetElement(ScriptInterpreter& interpreter, int64_t index, const ScriptValue& value) override;
    int64_t GetElementCount() const override;
    void GetKeys(ScriptValueList& keys) const override;
    bool Equals(const ScriptValue& other) const override;
    // A field of this type takes only a value of its own kind; others leave it as it is.
    ScriptValue AssignedFieldValue(ScriptInterpreter&, const ScriptValue& value) override {
        auto* other = dynamic_cast<ScriptFieldValue*>(value.GetObject());
        return other && other->m_kind == m_kind ? other->Detached() : ScriptValue::Object(this);
    }

    int GetKind() const { return m_kind; }
    std::vector<double> Components() const { return m_values.ToVector(); }
    // The numbers as the kind's arithmetic reads them: floats for the single-precision kinds.
    std::vector<double> Inputs() const;
    // The numbers, for filling a value just made.
    double* ComponentData() { return &m_values[0]; }
    // A new value of this kind and these numbers that shares them with nothing.
    ScriptValue Detached() const { return Exact(m_kind, Components()); }

private:
    // The numbers of the value, held by it alone (the copy constructor gives a copy its own).
    struct Numbers {
        std::shared_ptr<std::vector<double>> storage;
        size_t offset = 0;
        size_t count = 0;
        double& operator[](size_t i) const { return (*storage)[offset + i]; }
        size_t size() const { return count; }
        std::vector<double> ToVector() const {
            return std::vector<double>(storage->begin() + static_cast<std::ptrdiff_t>(offset),
                                       storage->begin() + static_cast<std::ptrdiff_t>(offset + count));
        }
    };
    int _Component(const std::string& name) const;
    // The vector kind of a matrix's rows; -1 for the other kinds.
    int _RowKind() const;
    // Numbers of single-precision kinds are kept as the field will hold them.
    double _Stored(double value) const;

    int m_kind;
    Numbers m_values;
};

class ScriptNodeHolder;

// A node reference (SFNode): reading a member reads the node's field, writing one sends the value to the
// field at once. A handle: copies share the node.
// The value holds its node through a field of the Script node that runs the script, so while the value
// lives that Script node is one of the node's parents (getParentNodes lists it once for every value; the
// values of one Script node and node share one field, ScriptNodeHolder).
class ScriptNodeObject : public ScriptObjectBase {
public:
    // `scriptNode` owns the holding field; without one the value still keeps the node alive.
    ScriptNodeObject(NodeBase* node, NodeBase* scriptNode);
    ~ScriptNodeObject() override;

    int GetTypeCode() const override { return ScriptTypeCode::Node; }
    std::string GetClassName() const override { return "Node"; }
    std::string ToString() const override;
    bool ToBoolean() const override { return GetNode() != nullptr; }
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool GetMemberElement(ScriptInterpreter& interpreter, int code, const std::string& name, int64_t index,
                          ScriptValue& element) override;
    bool GetMemberLength(ScriptInterpreter& interpreter, int code, const std::string& name, int64_t& length) override;
    bool CanSetMember(const std::string& name) const override { return HasMember(name); }
    ScriptValue GetMemberFieldType(const std::string& name) const override;
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                   const ScriptValue& value) override;
    bool TakesMemberElement(const std::string& name) const override;
    void SetMemberElement(ScriptInterpreter& interpreter, int code, const std::string& name, int64_t index,
                          const ScriptValue& value) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    void GetKeys(ScriptValueList& keys) const override;
    bool Equals(const ScriptValue& other) const override;
    // A value for the Script node of ScriptNodeOwnerScope when one is open, else the value itself.
    ScriptValue DeepCopy(int depth) const override;

    NodeBase* GetNode() const;
    // The Script node whose field holds the node; null outside a Script node.
    NodeBase* GetScriptNode() const { return m_scriptNode; }

private:
    // The index of the field a member name means: the name itself, or without set_ or (when asked) _changed.
    uint16_t _FieldIndex(const std::string& name, bool changedForm) const;
    // The list field a member name means, or null.
    const NodeField* _ListField(const std::string& name) const;
    // The index of the field that SetMember writes for the name, or kNoFieldIndex for an output.
    uint16_t _InputFieldIndex(const std::string& name) const;
    // The node type's name ("Transform"), empty without a node.
    std::string _TypeName() const;

    // Shared with the other values of this Script node that hold the same node; none without a node.
    ScriptNodeHolder* m_holder;
    NodeBase* m_scriptNode;
};

// While it lives, node values deep-copied on this thread (the variables a copied engine takes over) are
// made anew for the given Script node, so no value of one Script node is held through another's field.
class ScriptNodeOwnerScope {
public:
    explicit ScriptNodeOwnerScope(NodeBase* scriptNode);
    ~ScriptNodeOwnerScope();
    ScriptNodeOwnerScope(const ScriptNodeOwnerScope&) = delete;
    ScriptNodeOwnerScope& operator=(const ScriptNodeOwnerScope&) = delete;

private:
    NodeBase* m_previous;
};

// The Script node of the open ScriptNodeOwnerScope, or null.
NodeBase* ScriptCopyOwner();

// A deep copy of a host object bound to its Script node: the object itself, or, while a copy is made for
// another Script node, a copy of it bound to that node, which may outlive the old one.
template <class T, class Rebind>
ScriptValue ScriptHostCopyForOwner(const T& object, const NodeBase* scriptNode, Rebind rebind) {
    NodeBase* owner = ScriptCopyOwner();
    if (!owner || owner == scriptNode)
        return ScriptValue::Object(const_cast<T*>(&object));
    auto* copy = new T(object);
    ScriptValue hold = ScriptValue::Object(copy);
    rebind(*copy, owner);
    return hold;
}

// A multiple-value field (MFVec3f, MFNode, MFBool ...): a list of elements of the single kind, with
// length and element access. Behaves as a value.
class ScriptFieldArray : public ScriptObjectBase {
public:
    explicit ScriptFieldArray(int fieldType)
        : m_kind(fieldType), m_elements(std::make_shared<ScriptValueList>()) {}
    ScriptFieldArray(int fieldType, ScriptValueList elements)
        : m_kind(fieldType), m_elements(std::make_shared<ScriptValueList>(std::move(elements))) {}

    int GetTypeCode() const override { return kScriptFieldTypeBase + m_kind; }
    std::string GetClassName() const override { return ScriptFieldClassName(m_kind); }
    std::string ToString() const override;
    ScriptValue ToNumber() const override { return ScriptValue::Integer(0); }
    bool ToBoolean() const override { return !m_elements->empty(); }
    bool Arithmetic(ScriptInterpreter& interpreter, int kind, const ScriptValue& other, bool onRight,
                    ScriptValue& result) override;
    ScriptObjectBase* CopyForChange() const override;
    bool IsValueLike() const override { return true; }
    bool Reaches(const ScriptObjectBase* target, int depth) const override;
    ScriptValue DeepCopy(int depth) const override;
    bool HasMember(const std::string& name) const override { return name == "length"; }
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool CanSetMember(const std::string& name) const override { return name == "length"; }
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                   const ScriptValue& value) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;
    ScriptValue AssignedFieldValue(ScriptInterpreter& interpreter, const ScriptValue& value) override;
    bool HasElements() const override { return true; }
    ScriptValue GetElement(ScriptInterpreter& interpreter, int64_t index) override;
    ScriptValue* GetElementSlot(ScriptInterpreter& interpreter, int64_t index) override;
    void SetElement(ScriptInterpreter& interpreter, int64_t index, const ScriptValue& value) override;
    void PrepareElementStore(ScriptInterpreter& interpreter, int64_t index) override {
        GetElementSlot(interpreter, index);
    }
    int64_t GetElementCount() const override { return static_cast<int64_t>(m_elements->size()); }
    void GetKeys(ScriptValueList& keys) const override;
    bool Equals(const ScriptValue& other) const override;
    const ScriptValueList* GetElementList() const override { return m_elements.get(); }
    ScriptValue SlotValueForStore(const ScriptValue& value, const ScriptValue& current) override;

    int GetKind() const { return m_kind; }
    void SetLength(ScriptInterpreter& interpreter, int64_t length);

private:
    // Gives this list an element list of its own before its length or order changes or an element is replaced.
    void _Unshare();

    int m_kind;
    // Each copy of a list (a store, new MFFloat(a)) has its own; the element values in it are shared until
    // one is changed, as a store shares any value until it changes.
    std::shared_ptr<ScriptValueList> m_elements;
};

// The default script value of a single-value field type that is not a plain number, boolean or text.
ScriptValue ScriptDefaultElement(int fieldType);
// A new element of a list of the single-value type: the type's default, with matrices all zeros.
ScriptValue ScriptListDefaultElement(int fieldType);
// The value as an element of the single-value type: converted where the kinds differ.
ScriptValue ScriptElementOf(int fieldType, const ScriptValue& value);

// Conversions of the field types the plain ones leave out; both answer false for types they do not know.
// Node values are held for `scriptNode` (see ScriptNodeObject).
bool ScriptBindingFieldToValue(const NodeField& field, NodeBase* scriptNode, ScriptValue& value);
// Element `index` of a list field of the kinds above as FieldToScriptValue would give it (undefined past the
// end); false for other fields.
bool ScriptBindingFieldElementToValue(const NodeField& field, uint64_t index, NodeBase* scriptNode, ScriptValue& value);
// Whether an element of a list field of the type is written alone by ScriptBindingStoreFieldElement.
bool ScriptBindingWritesElementAlone(int fieldType);
// Writes `value` to element `index` of the list field as its script value would take it there, the list
// grown first by new elements of its kind; false (nothing written) for lists of other types. A node list
// (MFGenericNode::WriteElement) is written in place with its links and checks, and never grows by empty places.
bool ScriptBindingStoreFieldElement(ScriptInterpreter& interpreter, NodeField& list, uint64_t index,
                                    const ScriptValue& value, NodeBase* scriptNode);
bool ScriptBindingDefaultValue(int fieldType, ScriptValue& value);
// A new field owned by the caller, or null for types without a mapping.
NodeField* ScriptBindingValueToField(const ScriptValue& value, int fieldType, bool& known);

// new SFVec3f(...), new SFRotation(...), new SFMatrix4f(...): a value of that kind with its components
// from the arguments, or undefined for a form the kind refuses.
ScriptValue ConstructScriptSingleValue(int kind, const ScriptArguments& arguments);
// `new SFVec3f(...)`, `new MFNode(...)` ...; false for other class names.
bool ConstructScriptFieldValue(ScriptInterpreter& interpreter, const std::string& className,
                               const ScriptArguments& arguments, ScriptValue& result);

} // namespace core
