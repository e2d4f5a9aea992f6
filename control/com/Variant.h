#pragma once

#include "ComBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com {

// Text at the COM-like boundary is UTF-16; the engine's own text is UTF-8.
using Bstr = std::u16string;

// Variant type codes keep their Windows values.
enum VarType : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
};

constexpr int16_t VARIANT_TRUE = -1;
constexpr int16_t VARIANT_FALSE = 0;

class SafeArray;

// One value of any variant type. It owns what it holds: text, a reference to an object, or an array,
// which a copy duplicates as a whole.
class Variant {
public:
    Variant();
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    static Variant Null();
    static Variant FromBool(bool value);
    // A VARIANT_BOOL with the 16 bits a caller put in it, which need not be VARIANT_TRUE or VARIANT_FALSE.
    static Variant FromVariantBool(int16_t bits);
    static Variant FromInt32(int32_t value);
    static Variant FromDouble(double value);
    static Variant FromText(Bstr text);
    // Any of the integer types (VT_I1 ... VT_UINT, VT_ERROR); the value is cut to the type's width.
    static Variant FromInteger(VarType type, int64_t value);
    static Variant FromFloat(float value);
    // VT_DISPATCH or VT_UNKNOWN; the variant keeps its own reference. A null object is allowed.
    static Variant FromObject(VarType type, IUnknown* object);
    // VT_ARRAY combined with the array's element type.
    static Variant FromArray(std::unique_ptr<SafeArray> array);

    VarType Type() const { return m_type; }
    bool IsArray() const { return (m_type & VT_ARRAY) != 0; }
    // The value of an integer type (VT_BOOL gives -1 or 0), as the type holds it; VT_UI8 as its bits.
    int64_t Integer() const { return m_integer; }
    // The value of VT_R4 or VT_R8.
    double Real() const { return m_real; }
    const Bstr& Text() const { return m_text; }
    IUnknown* Object() const { return m_object.Get(); }
    const SafeArray* Array() const { return m_array.get(); }
    SafeArray* Array() { return m_array.get(); }

private:
    VarType m_type = VT_EMPTY;
    int64_t m_integer = 0;
    double m_real = 0;
    Bstr m_text;
    ComPtr<IUnknown> m_object;
    std::unique_ptr<SafeArray> m_array;
};

// Converts `in` to `type` by the type `in` really holds: numbers are rounded half to even into integers
// and refused with DISP_E_OVERFLOW outside the target's range, text is parsed as a number ("True" and
// "False" also for VT_BOOL), an object gives its default member's value, VT_NULL converts to nothing
// else, and whatever has no conversion gives DISP_E_TYPEMISMATCH. `out` changes only on success.
HRESULT ChangeType(const Variant& in, VarType type, Variant& out);

// Typed reads through ChangeType.
HRESULT ToInt32(const Variant& in, int32_t& out);
HRESULT ToDouble(const Variant& in, double& out);
HRESULT ToBool(const Variant& in, bool& out);
HRESULT ToText(const Variant& in, Bstr& out);

} // namespace com
