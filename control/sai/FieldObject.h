#pragma once

#include "com/DispatchTable.h"
#include "sai/SAIObjects.h"

#include <array>
#include <memory>
#include <vector>

namespace control::sai {

struct SAIClass;

// How one field class's values look: the groups of numbers of the colour, rotation, vector and matrix
// classes (in the engine's layout: the numbers, then a matrix's 16-bit kind word), or the scalars and
// texts of the others.
struct FieldKind {
    enum Family : uint8_t {
        kGeneric,      // X3DField, X3DMField: no value members
        kBool,         // SFBool
        kNumber,       // SFInt32, SFFloat, SFDouble, SFTime
        kText,         // SFString
        kNode,         // SFNode
        kImage,        // SFImage, MFImage: the engine has no image form
        kTuple,        // colours, rotations, vectors, matrices
        kNumberList,   // MFBool, MFInt32, MFFloat, MFDouble, MFTime
        kTextList,     // MFString (also MFURL)
        kNodeList,     // MFNode
        kTupleList,    // the lists of tuples
    };
    const char* coclass;
    int32_t type;               // the engine type code the class stands for
    Family family;
    bool multiple;
    com::VarType scalar;        // the variant type of a value, element or component
    uint8_t components;         // numbers in a tuple
    bool isDouble;              // the engine keeps the numbers as doubles
    bool matrix;
    std::array<const char16_t*, 4> componentNames; // the named component properties, if any
    bool componentsFirst;       // the named components come before getValue in the interface
    bool numericNames;          // elements or components reached by number
    const char* elementClass;   // the single-value class of a tuple list's elements

    size_t EngineSize() const;
    const SAIClass& Class() const;
};

const FieldKind* FieldKindOf(const char* coclass);
// The class made for a field of that engine type code; null for one without a field object class.
const FieldKind* FieldKindForType(int32_t type);

// A field object: the state that binds it to one engine field, and for the tuple classes a value of its
// own that an unbound object (an element read out of a list, or one a page made) keeps.
class FieldObject final : public SAIObject {
public:
    explicit FieldObject(const FieldKind& kind);

    const FieldKind& Kind() const { return m_kind; }
    void Bind(const EngineLinkPtr& link, FieldBinding binding);
    bool Bound() const { return m_binding.field != nullptr; }
    const FieldBinding& Binding() const { return m_binding; }
    void SetAccess(int32_t access) { m_binding.access = access; }

    // The engine-layout value an unbound tuple object keeps.
    unsigned char* Stored() { return m_stored.data(); }

    // Engine messages on the bound field, with the state's type, access and index slots filled in.
    HRESULT ReadValue(void* destination) const;
    HRESULT WriteValue(const void* value) const;
    HRESULT Count(int32_t& count) const;
    HRESULT ReadElement(int32_t index, void* slot) const;
    HRESULT WriteElement(uint32_t message, int32_t index, const void* value) const;
    HRESULT SetLength(int32_t length) const;
    HRESULT RemoveElement(int32_t index) const;
    // kFailed for an object bound to no field.
    HRESULT NeedField() const { return Bound() ? com::S_OK : SAIError::kFailed; }

    // The numbers of a tuple object: from the engine when bound, else its own value.
    HRESULT ReadTuple(std::array<double, 16>& numbers) const;
    HRESULT WriteTuple(const std::array<double, 16>& numbers);

protected:
    HRESULT IdOfUnknownName(const com::Bstr& name, com::DispId& id) override;
    HRESULT InvokeUnknownId(com::DispId id, uint16_t flags, const com::DispParams& parameters, com::Variant* result,
                            uint32_t* argumentError) override;

private:
    const FieldKind& m_kind;
    FieldBinding m_binding;
    std::unique_ptr<HeldNode> m_owner;
    alignas(8) std::array<unsigned char, 144> m_stored{};
};

// The dispatch table of a field class: the common field members and the class's value members.
const com::DispatchTable& FieldTable(const FieldKind& kind);
// The value members of one class, with member ids as its interface numbers them.
void AddValueMembers(const FieldKind& kind, std::vector<com::DispatchMember>& members);
// Elements or components by number (id - 10), as the class's numeric member names reach them.
HRESULT ReadByNumber(FieldObject& field, int32_t number, com::Variant& result);
HRESULT WriteByNumber(FieldObject& field, int32_t number, const com::Variant& value);

// Engine layout of tuples: numbers as floats or doubles, a matrix's kind word after them.
void LoadTuple(const FieldKind& kind, const void* bytes, std::array<double, 16>& numbers);
void StoreTuple(const FieldKind& kind, const std::array<double, 16>& numbers, void* bytes);
// The numbers of a tuple a page passed: an array of numbers, a script array object, or a tuple object of
// this library of the same class.
HRESULT TupleFromPage(const FieldKind& kind, const com::Variant& value, std::array<double, 16>& numbers);

} // namespace control::sai
