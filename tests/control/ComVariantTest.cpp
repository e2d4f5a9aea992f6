#include "com/DispatchObject.h"
#include "com/DispatchTable.h"
#include "com/SafeArray.h"
#include "com/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace com;

struct ConversionCase {
    const char* what;
    Variant in;
    VarType to;
    HRESULT expected;
    Variant out;
};

// Compares type and value; text compared whole, reals exactly.
void ExpectSameValue(const Variant& actual, const Variant& expected, const char* what) {
    ASSERT_EQ(actual.Type(), expected.Type()) << what;
    switch (expected.Type()) {
    case VT_R4:
    case VT_R8: EXPECT_EQ(actual.Real(), expected.Real()) << what; break;
    case VT_BSTR: EXPECT_TRUE(actual.Text() == expected.Text()) << what; break;
    default: EXPECT_EQ(actual.Integer(), expected.Integer()) << what; break;
    }
}

TEST(ComVariant, ConvertsByTheTypeItReallyHolds) {
    const ConversionCase cases[] = {
        // A double handed to an integer is its value, never its bit pattern.
        {"R8 2.0 to I4", Variant::FromDouble(2.0), VT_I4, S_OK, Variant::FromInt32(2)},
        {"R8 2.5 rounds to even", Variant::FromDouble(2.5), VT_I4, S_OK, Variant::FromInt32(2)},
        {"R8 3.5 rounds to even", Variant::FromDouble(3.5), VT_I4, S_OK, Variant::FromInt32(4)},
        {"R8 -2.5 rounds to even", Variant::FromDouble(-2.5), VT_I4, S_OK, Variant::FromInt32(-2)},
        {"R8 2.6 rounds", Variant::FromDouble(2.6), VT_I4, S_OK, Variant::FromInt32(3)},
        {"I4 1 to R8", Variant::FromInt32(1), VT_R8, S_OK, Variant::FromDouble(1.0)},
        {"I4 to R4", Variant::FromInt32(-7), VT_R4, S_OK, Variant::FromFloat(-7.0f)},
        {"UI1 to I4", Variant::FromInteger(VT_UI1, 200), VT_I4, S_OK, Variant::FromInt32(200)},
        {"I8 large to R8", Variant::FromInteger(VT_I8, int64_t{1} << 40), VT_R8, S_OK, Variant::FromDouble(1099511627776.0)},
        {"BOOL true to I4", Variant::FromBool(true), VT_I4, S_OK, Variant::FromInt32(-1)},
        {"BOOL false to R8", Variant::FromBool(false), VT_R8, S_OK, Variant::FromDouble(0)},
        {"I4 nonzero to BOOL", Variant::FromInt32(5), VT_BOOL, S_OK, Variant::FromBool(true)},
        {"R8 0 to BOOL", Variant::FromDouble(0), VT_BOOL, S_OK, Variant::FromBool(false)},
        {"EMPTY to I4", Variant(), VT_I4, S_OK, Variant::FromInt32(0)},
        {"EMPTY to BSTR", Variant(), VT_BSTR, S_OK, Variant::FromText(u"")},
        {"EMPTY to BOOL", Variant(), VT_BOOL, S_OK, Variant::FromBool(false)},
        // Text.
        {"BSTR number to I4", Variant::FromText(u" 42 "), VT_I4, S_OK, Variant::FromInt32(42)},
        {"BSTR fraction to I4", Variant::FromText(u"2.5"), VT_I4, S_OK, Variant::FromInt32(2)},
        {"BSTR exponent to R8", Variant::FromText(u"1e3"), VT_R8, S_OK, Variant::FromDouble(1000)},
        {"BSTR signed to R8", Variant::FromText(u"+0.25"), VT_R8, S_OK, Variant::FromDouble(0.25)},
        {"BSTR True to BOOL", Variant::FromText(u"TRUE"), VT_BOOL, S_OK, Variant::FromBool(true)},
        {"BSTR false to BOOL", Variant::FromText(u"false"), VT_BOOL, S_OK, Variant::FromBool(false)},
        {"BSTR 0 to BOOL", Variant::FromText(u"0"), VT_BOOL, S_OK, Variant::FromBool(false)},
        {"BSTR 2 to BOOL", Variant::FromText(u"2"), VT_BOOL, S_OK, Variant::FromBool(true)},
        {"BSTR word to I4", Variant::FromText(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"BSTR empty to I4", Variant::FromText(u""), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"BSTR inf to R8", Variant::FromText(u"inf"), VT_R8, DISP_E_TYPEMISMATCH, Variant()},
        {"BSTR hex to R8", Variant::FromText(u"0x10"), VT_R8, DISP_E_TYPEMISMATCH, Variant()},
        {"BSTR trailing text to I4", Variant::FromText(u"12px"), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"BSTR huge to R8", Variant::FromText(u"1e999"), VT_R8, DISP_E_OVERFLOW, Variant()},
        {"BSTR yes to BOOL", Variant::FromText(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, Variant()},
        {"I4 to BSTR", Variant::FromInt32(-7), VT_BSTR, S_OK, Variant::FromText(u"-7")},
        {"R8 to BSTR", Variant::FromDouble(0.1), VT_BSTR, S_OK, Variant::FromText(u"0.1")},
        {"R8 whole to BSTR", Variant::FromDouble(3.0), VT_BSTR, S_OK, Variant::FromText(u"3")},
        {"R8 large to BSTR", Variant::FromDouble(1e20), VT_BSTR, S_OK, Variant::FromText(u"1E+20")},
        {"R4 to BSTR", Variant::FromFloat(0.1f), VT_BSTR, S_OK, Variant::FromText(u"0.1")},
        {"BOOL to BSTR", Variant::FromBool(true), VT_BSTR, S_OK, Variant::FromText(u"True")},
        {"UI8 to BSTR", Variant::FromInteger(VT_UI8, -1), VT_BSTR, S_OK, Variant::FromText(u"18446744073709551615")},
        // Ranges.
        {"R8 beyond I4", Variant::FromDouble(3e9), VT_I4, DISP_E_OVERFLOW, Variant()},
        {"R8 NaN to I4", Variant::FromDouble(std::nan("")), VT_I4, DISP_E_OVERFLOW, Variant()},
        {"R8 infinity to I2", Variant::FromDouble(INFINITY), VT_I2, DISP_E_OVERFLOW, Variant()},
        {"I4 300 to UI1", Variant::FromInt32(300), VT_UI1, DISP_E_OVERFLOW, Variant()},
        {"I4 -1 to UI4", Variant::FromInt32(-1), VT_UI4, DISP_E_OVERFLOW, Variant()},
        {"I4 max to I2", Variant::FromInt32(32768), VT_I2, DISP_E_OVERFLOW, Variant()},
        {"I4 min of I2", Variant::FromInt32(-32768), VT_I2, S_OK, Variant::FromInteger(VT_I2, -32768)},
        {"R8 beyond R4", Variant::FromDouble(1e40), VT_R4, DISP_E_OVERFLOW, Variant()},
        // Values without a conversion.
        {"NULL to I4", Variant::Null(), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"NULL to BSTR", Variant::Null(), VT_BSTR, DISP_E_TYPEMISMATCH, Variant()},
        {"I4 to NULL", Variant::FromInt32(1), VT_NULL, DISP_E_TYPEMISMATCH, Variant()},
        {"I4 to DISPATCH", Variant::FromInt32(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, Variant()},
        {"null object to I4", Variant::FromObject(VT_DISPATCH, nullptr), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"ERROR to I4", Variant::FromInteger(VT_ERROR, 5), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {"I4 to a type we do not have", Variant::FromInt32(1), static_cast<VarType>(7), DISP_E_BADVARTYPE, Variant()},
    };
    for (const ConversionCase& c : cases) {
        Variant out = Variant::FromText(u"untouched");
        EXPECT_EQ(ChangeType(c.in, c.to, out), c.expected) << c.what;
        if (c.expected == S_OK)
            ExpectSameValue(out, c.out, c.what);
        else
            EXPECT_TRUE(out.Type() == VT_BSTR && out.Text() == u"untouched") << c.what << ": a failed conversion wrote";
    }
}

TEST(ComVariant, TypedReadsGoThroughTheConversions) {
    int32_t integer = 99;
    EXPECT_EQ(ToInt32(Variant::FromDouble(2.0), integer), S_OK);
    EXPECT_EQ(integer, 2);
    EXPECT_EQ(ToInt32(Variant::FromText(u"x"), integer), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(integer, 2);
    double real = 0;
    EXPECT_EQ(ToDouble(Variant::FromInt32(1), real), S_OK);
    EXPECT_EQ(real, 1.0);
    bool flag = false;
    EXPECT_EQ(ToBool(Variant::FromText(u"True"), flag), S_OK);
    EXPECT_TRUE(flag);
    Bstr text;
    EXPECT_EQ(ToText(Variant::FromDouble(-0.5), text), S_OK);
    EXPECT_TRUE(text == u"-0.5");
}

// An object whose default member answers a fixed value, and that counts its own destruction.
class ValueObject : public DispatchObject {
public:
    ValueObject(Variant value, int* destroyed) : DispatchObject(Table()), m_value(std::move(value)), m_destroyed(destroyed) {}
    ~ValueObject() override {
        if (m_destroyed)
            ++*m_destroyed;
    }
    void SetValue(Variant value) { m_value = std::move(value); }
    static const DispatchTable& Table() {
        static const DispatchTable table({{u"value", DISPID_VALUE, DISPATCH_PROPERTYGET, {},
                                           [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                                               result = static_cast<ValueObject&>(self).m_value;
                                               return S_OK;
                                           }}});
        return table;
    }

private:
    Variant m_value;
    int* m_destroyed;
};

TEST(ComVariant, AnObjectConvertsThroughItsDefaultValue) {
    int destroyed = 0;
    {
        ComPtr<ValueObject> object = MakeObject<ValueObject>(Variant::FromText(u"5"), &destroyed);
        const Variant held = Variant::FromObject(VT_DISPATCH, object.Get());
        int32_t integer = 0;
        EXPECT_EQ(ToInt32(held, integer), S_OK);
        EXPECT_EQ(integer, 5);
        Bstr text;
        EXPECT_EQ(ToText(held, text), S_OK);
        EXPECT_TRUE(text == u"5");
        Variant asUnknown;
        EXPECT_EQ(ChangeType(held, VT_UNKNOWN, asUnknown), S_OK);
        Variant backToDispatch;
        EXPECT_EQ(ChangeType(asUnknown, VT_DISPATCH, backToDispatch), S_OK);
        EXPECT_NE(backToDispatch.Object(), nullptr);
    }
    EXPECT_EQ(destroyed, 1) << "the variants left a reference behind";

    // An object whose default value is itself: the chain ends with a mismatch, not a stack overflow.
    ComPtr<ValueObject> loop = MakeObject<ValueObject>(Variant(), nullptr);
    loop->SetValue(Variant::FromObject(VT_DISPATCH, loop.Get()));
    int32_t integer = 0;
    EXPECT_EQ(ToInt32(Variant::FromObject(VT_DISPATCH, loop.Get()), integer), DISP_E_TYPEMISMATCH);
    loop->SetValue(Variant());
}

TEST(ComVariant, ReferenceCountingAndInterfaces) {
    int destroyed = 0;
    ComPtr<ValueObject> object = MakeObject<ValueObject>(Variant(), &destroyed);
    void* found = reinterpret_cast<void*>(1);
    const Guid other{0x12345678u, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(object->QueryInterface(other, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &found), S_OK);
    auto* unknown = static_cast<IUnknown*>(found);
    EXPECT_EQ(unknown->Release(), 1u) << "the query added exactly one reference";
    object.Reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(ComVariant, CopyingDuplicatesAnArray) {
    const SafeArrayBound bound{2, 0};
    Variant original = Variant::FromArray(SafeArray::Create(VT_I4, std::span(&bound, 1)));
    ASSERT_EQ(original.Type(), VT_ARRAY | VT_I4);
    Variant copy = original;
    const int32_t index = 1;
    ASSERT_EQ(copy.Array()->PutElement(std::span(&index, 1), Variant::FromInt32(9)), S_OK);
    Variant element;
    ASSERT_EQ(original.Array()->GetElement(std::span(&index, 1), element), S_OK);
    EXPECT_EQ(element.Integer(), 0) << "the copy shares its elements with the original";

    Variant converted;
    EXPECT_EQ(ChangeType(original, VT_I4, converted), DISP_E_TYPEMISMATCH);
}

} // namespace
