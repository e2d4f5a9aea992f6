/*
 * Builds, copies and converts the value type that crosses the COM-like boundary. The factory
 * functions set a type code and the one field that goes with it, leaving the others at their
 * defaults. Conversions enter through ChangeType, and ChangeTypeAt picks the route: an object
 * gives way to its default value unless an object is wanted, and numbers and numeric text are read
 * into a long double and checked against the target's range. A depth passed along the recursive
 * calls ends chains of objects.
 */
#include "Variant.h"

#include "Dispatch.h"
#include "SafeArray.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace com {

// The special members are defined here, where SafeArray is a complete type; the unique_ptr member
// could not be destroyed with the header's forward declaration alone.
Variant::Variant() = default;
Variant::Variant(const Variant& other)
    : m_type(other.m_type), m_integer(other.m_integer), m_real(other.m_real), m_text(other.m_text),
      m_object(other.m_object), m_array(other.m_array ? std::make_unique<SafeArray>(*other.m_array) : nullptr) {}
Variant::Variant(Variant&& other) noexcept = default;
// The copy is complete before the old content goes, so a value that lives inside this variant's
// own array can be assigned to it.
Variant& Variant::operator=(const Variant& other) {
    if (this != &other)
        *this = Variant(other);
    return *this;
}
Variant& Variant::operator=(Variant&& other) noexcept = default;
Variant::~Variant() = default;

Variant Variant::Null() {
    Variant value;
    value.m_type = VT_NULL;
    return value;
}

Variant Variant::FromBool(bool value) {
    Variant result;
    result.m_type = VT_BOOL;
    result.m_integer = value ? VARIANT_TRUE : VARIANT_FALSE;
    return result;
}

// The bits are kept as given: with 1 the variant still counts as true, but converts to the number
// 1 where FromBool(true) gives -1.
Variant Variant::FromVariantBool(int16_t bits) {
    Variant result;
    result.m_type = VT_BOOL;
    result.m_integer = bits;
    return result;
}

Variant Variant::FromInt32(int32_t value) { return FromInteger(VT_I4, value); }

Variant Variant::FromDouble(double value) {
    Variant result;
    result.m_type = VT_R8;
    result.m_real = value;
    return result;
}

Variant Variant::FromFloat(float value) {
    Variant result;
    result.m_type = VT_R4;
    result.m_real = value;
    return result;
}

Variant Variant::FromText(Bstr text) {
    Variant result;
    result.m_type = VT_BSTR;
    result.m_text = std::move(text);
    return result;
}

// The value wraps to the width of the type: 300 as VT_UI1 is stored as 44, and -1 as VT_UI4 as
// 4294967295. Range checks belong to the caller; ToIntegerType makes them before it calls.
Variant Variant::FromInteger(VarType type, int64_t value) {
    Variant result;
    result.m_type = type;
    switch (type) {
    case VT_I1: result.m_integer = static_cast<int8_t>(value); break;
    case VT_UI1: result.m_integer = static_cast<uint8_t>(value); break;
    case VT_I2: result.m_integer = static_cast<int16_t>(value); break;
    case VT_UI2: result.m_integer = static_cast<uint16_t>(value); break;
    case VT_UI4:
    case VT_UINT: result.m_integer = static_cast<uint32_t>(value); break;
    case VT_I8:
    case VT_UI8: result.m_integer = value; break;
    case VT_BOOL: result.m_integer = value ? VARIANT_TRUE : VARIANT_FALSE; break;
    default:
        // A type without a case of its own becomes VT_I4, unless it is VT_INT or VT_ERROR, which
        // share the 32-bit cut.
        result.m_type = type == VT_INT || type == VT_ERROR ? type : VT_I4;
        result.m_integer = static_cast<int32_t>(value);
        break;
    }
    return result;
}

Variant Variant::FromObject(VarType type, IUnknown* object) {
    Variant result;
    result.m_type = type == VT_DISPATCH ? VT_DISPATCH : VT_UNKNOWN;
    result.m_object = object;
    return result;
}

Variant Variant::FromArray(std::unique_ptr<SafeArray> array) {
    Variant result;
    if (!array)
        return result;
    result.m_type = static_cast<VarType>(VT_ARRAY | array->ElementType());
    result.m_array = std::move(array);
    return result;
}

namespace {

// Objects may hand out objects as their default values; a chain this long is a loop.
constexpr int kMaxDefaultValueDepth = 4;

bool IsIntegerType(VarType type) {
    switch (type) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

void RangeOf(VarType type, long double& low, long double& high) {
    switch (type) {
    case VT_I1: low = INT8_MIN; high = INT8_MAX; return;
    case VT_UI1: low = 0; high = UINT8_MAX; return;
    case VT_I2: low = INT16_MIN; high = INT16_MAX; return;
    case VT_UI2: low = 0; high = UINT16_MAX; return;
    case VT_UI4: case VT_UINT: low = 0; high = UINT32_MAX; return;
    case VT_I8: low = static_cast<long double>(INT64_MIN); high = static_cast<long double>(INT64_MAX); return;
    case VT_UI8: low = 0; high = static_cast<long double>(UINT64_MAX); return;
    default: low = INT32_MIN; high = INT32_MAX; return;
    }
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// `word` must be in lower-case ASCII, because just the capitals of `text` are folded. The final
// size test turns down longer text such as "trues".
bool EqualsIgnoringCase(const Bstr& text, const char* word) {
    size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size())
            return false;
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(word[i]))
            return false;
    }
    return i == text.size();
}

Bstr Trimmed(const Bstr& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// A decimal number with optional sign, fraction and exponent; nothing else (no "inf", no hex), so text
// converts the same whatever the process's locale.
HRESULT ParseNumber(const Bstr& text, long double& out) {
    const Bstr trimmed = Trimmed(text);
    std::string ascii;
    for (char16_t c : trimmed) {
        // The filter keeps out "inf" and "nan", which from_chars would accept, and also a blank
        // between digits.
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
        if (!allowed)
            return DISP_E_TYPEMISMATCH;
        ascii.push_back(static_cast<char>(c));
    }
    // from_chars takes a leading minus but no plus, so one plus is stepped over: "+5" is read from
    // the 5.
    size_t start = !ascii.empty() && ascii[0] == '+' ? 1 : 0;
    if (start < ascii.size() && ascii[start] == '+')
        return DISP_E_TYPEMISMATCH;
    double value = 0;
    const char* first = ascii.data() + start;
    const char* last = ascii.data() + ascii.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // The text has to be used up to its end: "12e" stops before the e and is refused. Empty or
    // blank text is no number either, unlike VT_EMPTY, which NumberOf reads as 0.
    if (error != std::errc() || end != last || first == last)
        return DISP_E_TYPEMISMATCH;
    out = value;
    return S_OK;
}

HRESULT ChangeTypeAt(const Variant& in, VarType type, Variant& out, int depth);

// The value of an object's default member (dispatch id 0).
HRESULT DefaultValueOf(const Variant& in, Variant& value, int depth) {
    // Depths 0 to 3 may ask an object and depth 4 is refused, so an object that returns itself is
    // invoked four times and then gives DISP_E_TYPEMISMATCH.
    if (!in.Object() || depth >= kMaxDefaultValueDepth)
        return DISP_E_TYPEMISMATCH;
    ComPtr<IDispatch> dispatch;
    if (Failed(ComPtr<IUnknown>(in.Object()).QueryInto(IID_IDispatch, dispatch)))
        return DISP_E_TYPEMISMATCH;
    if (Failed(dispatch->Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET, DispParams{}, &value, nullptr)))
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}

HRESULT NumberOf(const Variant& in, long double& out) {
    const VarType type = in.Type();
    if (type == VT_EMPTY) {
        out = 0;
        return S_OK;
    }
    if (type == VT_BOOL) {
        out = static_cast<long double>(in.Integer());
        return S_OK;
    }
    // Integer() is signed, so values from 2^63 up would look negative without the inner cast: the
    // bits of -1 stand for 18446744073709551615.
    if (type == VT_UI8) {
        out = static_cast<long double>(static_cast<uint64_t>(in.Integer()));
        return S_OK;
    }
    if (IsIntegerType(type)) {
        out = static_cast<long double>(in.Integer());
        return S_OK;
    }
    if (type == VT_R4 || type == VT_R8) {
        out = in.Real();
        return S_OK;
    }
    if (type == VT_BSTR)
        return ParseNumber(in.Text(), out);
    return DISP_E_TYPEMISMATCH;
}

// Rounds half to even, as the platform's conversions always did, whatever the floating-point mode.
long double RoundHalfToEven(long double value) {
    // Working from the floor serves both signs: 2.5 has the even whole 2 and stays 2, 3.5 becomes
    // 4, and -2.5 has the odd whole -3 with fraction 0.5 and becomes -2.
    long double whole = std::floor(value);
    const long double fraction = value - whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1;
    return whole;
}

HRESULT ToIntegerType(long double number, VarType type, Variant& out) {
    // NaN has to be caught first, since both range comparisons below are false for it and would
    // let it through.
    if (!std::isfinite(number))
        return DISP_E_OVERFLOW;
    // Rounding comes before the range check. For VT_UI1, 255.4 fits as 255, 255.5 rounds to 256
    // and overflows, and -0.5 rounds to 0 and fits.
    const long double rounded = RoundHalfToEven(number);
    long double low = 0;
    long double high = 0;
    RangeOf(type, low, high);
    if (rounded < low || rounded > high)
        return DISP_E_OVERFLOW;
    // VT_UI8 goes through uint64_t because a value from 2^63 up does not fit the direct signed
    // cast; FromInteger then keeps the bits.
    const int64_t bits = type == VT_UI8 ? static_cast<int64_t>(static_cast<uint64_t>(rounded)) : static_cast<int64_t>(rounded);
    out = Variant::FromInteger(type, bits);
    return S_OK;
}

Bstr AsciiToBstr(const std::string& text) { return Bstr(text.begin(), text.end()); }

// General format picks plain or exponent notation by the size of the number and drops trailing
// zeros: with 15 digits 0.1 + 0.2 becomes "0.3" and 1e20 becomes "1E+20".
Bstr RealText(double value, int significantDigits) {
    if (std::isnan(value))
        return u"NaN";
    if (std::isinf(value))
        return value < 0 ? u"-Infinity" : u"Infinity";
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    std::string text(buffer, error == std::errc() ? end : buffer);
    for (char& c : text) {
        if (c == 'e')
            c = 'E';
    }
    return AsciiToBstr(text);
}

HRESULT ToTextType(const Variant& in, Variant& out, int depth) {
    switch (in.Type()) {
    case VT_EMPTY:
        out = Variant::FromText(Bstr());
        return S_OK;
    case VT_BOOL:
        out = Variant::FromText(in.Integer() ? u"True" : u"False");
        return S_OK;
    case VT_R8:
        out = Variant::FromText(RealText(in.Real(), 15));
        return S_OK;
    // A float widened to double shows noise past its own precision: 0.1f is about
    // 0.100000001490116 and reads "0.1" at 7 digits.
    case VT_R4:
        out = Variant::FromText(RealText(in.Real(), 7));
        return S_OK;
    case VT_UI8:
        out = Variant::FromText(AsciiToBstr(std::to_string(static_cast<uint64_t>(in.Integer()))));
        return S_OK;
    default:
        break;
    }
    if (IsIntegerType(in.Type())) {
        out = Variant::FromText(AsciiToBstr(std::to_string(in.Integer())));
        return S_OK;
    }
    if (in.Type() == VT_DISPATCH || in.Type() == VT_UNKNOWN) {
        Variant value;
        const HRESULT result = DefaultValueOf(in, value, depth);
        return Failed(result) ? result : ChangeTypeAt(value, VT_BSTR, out, depth + 1);
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT ToObjectType(const Variant& in, VarType type, Variant& out) {
    if (in.Type() != VT_DISPATCH && in.Type() != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    if (!in.Object()) {
        out = Variant::FromObject(type, nullptr);
        return S_OK;
    }
    ComPtr<IUnknown> found;
    if (Failed(ComPtr<IUnknown>(in.Object()).QueryInto(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, found)))
        return DISP_E_TYPEMISMATCH;
    out = Variant::FromObject(type, found.Get());
    return S_OK;
}

bool IsKnownScalarType(VarType type) {
    switch (type) {
    case VT_EMPTY: case VT_NULL: case VT_R4: case VT_R8: case VT_BSTR: case VT_DISPATCH: case VT_ERROR:
    case VT_BOOL: case VT_UNKNOWN:
        return true;
    default:
        return IsIntegerType(type);
    }
}

// The order of the tests matters. Equal types come first, so that VT_NULL, VT_ERROR and arrays can
// be copied to their own type before the refusal further down. Object and text targets branch off
// before an object's default value is read here, and what is left goes through a number.
HRESULT ChangeTypeAt(const Variant& in, VarType type, Variant& out, int depth) {
    if (in.Type() == type) {
        out = in;
        return S_OK;
    }
    // VT_ARRAY with a known element type is a valid code that has no conversion and gives
    // DISP_E_TYPEMISMATCH; a code such as VT_VARIANT gives DISP_E_BADVARTYPE.
    if (!IsKnownScalarType(type))
        return (type & VT_ARRAY) && IsKnownScalarType(static_cast<VarType>(type & ~VT_ARRAY)) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    if (type == VT_EMPTY) {
        out = Variant();
        return S_OK;
    }
    if (in.Type() == VT_NULL || type == VT_NULL || in.IsArray() || in.Type() == VT_ERROR || type == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (type == VT_DISPATCH || type == VT_UNKNOWN)
        return ToObjectType(in, type, out);
    if (type == VT_BSTR)
        return ToTextType(in, out, depth);
    if (in.Type() == VT_DISPATCH || in.Type() == VT_UNKNOWN) {
        Variant value;
        const HRESULT result = DefaultValueOf(in, value, depth);
        return Failed(result) ? result : ChangeTypeAt(value, type, out, depth + 1);
    }
    // Other text falls through to the number route: "2" is true, "0" is false and "yes" is a
    // mismatch.
    if (type == VT_BOOL && in.Type() == VT_BSTR) {
        const Bstr trimmed = Trimmed(in.Text());
        if (EqualsIgnoringCase(trimmed, "true") || EqualsIgnoringCase(trimmed, "false")) {
            out = Variant::FromBool(EqualsIgnoringCase(trimmed, "true"));
            return S_OK;
        }
    }
    long double number = 0;
    const HRESULT read = NumberOf(in, number);
    if (Failed(read))
        return read;
    switch (type) {
    case VT_BOOL:
        out = Variant::FromBool(number != 0);
        return S_OK;
    case VT_R8:
        if (std::isfinite(number) && std::fabs(number) > DBL_MAX)
            return DISP_E_OVERFLOW;
        out = Variant::FromDouble(static_cast<double>(number));
        return S_OK;
    case VT_R4:
        // Infinity and NaN pass into the real types, while a finite value such as 1e39 is refused,
        // since FLT_MAX is about 3.4e38.
        if (std::isfinite(number) && std::fabs(number) > FLT_MAX)
            return DISP_E_OVERFLOW;
        out = Variant::FromFloat(static_cast<float>(number));
        return S_OK;
    default:
        return ToIntegerType(number, type, out);
    }
}

} // namespace

// Working on a temporary keeps `out` untouched on failure and lets `in` and `out` be the same
// variant.
HRESULT ChangeType(const Variant& in, VarType type, Variant& out) {
    Variant converted;
    const HRESULT result = ChangeTypeAt(in, type, converted, 0);
    if (Succeeded(result))
        out = std::move(converted);
    return result;
}

HRESULT ToInt32(const Variant& in, int32_t& out) {
    Variant converted;
    const HRESULT result = ChangeType(in, VT_I4, converted);
    if (Succeeded(result))
        out = static_cast<int32_t>(converted.Integer());
    return result;
}

HRESULT ToDouble(const Variant& in, double& out) {
    Variant converted;
    const HRESULT result = ChangeType(in, VT_R8, converted);
    if (Succeeded(result))
        out = converted.Real();
    return result;
}

// Bits other than 0 and -1 count as true as well, because a VT_BOOL is copied unchanged and then
// compared with 0.
HRESULT ToBool(const Variant& in, bool& out) {
    Variant converted;
    const HRESULT result = ChangeType(in, VT_BOOL, converted);
    if (Succeeded(result))
        out = converted.Integer() != 0;
    return result;
}

HRESULT ToText(const Variant& in, Bstr& out) {
    Variant converted;
    const HRESULT result = ChangeType(in, VT_BSTR, converted);
    if (Succeeded(result))
        out = converted.Text();
    return result;
}

} // namespace com
