#include "com/DispatchTable.h"
#include "com/ElementDispatchObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace com;

constexpr DispId kCountId = 1;
constexpr DispId kScaleId = 2;
constexpr DispId kNameId = 3;

// Three numbers reached by name, by member and by element number, as a page's script reaches a field.
class Numbers : public ElementDispatchObject {
public:
    Numbers() : ElementDispatchObject(Table()) {}

    std::vector<int32_t> values{1, 2, 3};

private:
    static Numbers& Of(IDispatch& self) { return static_cast<Numbers&>(self); }
    static const DispatchTable& Table() {
        static const DispatchTable table({
            {u"count", kCountId, DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = Variant::FromInt32(static_cast<int32_t>(Of(self).values.size()));
                 return S_OK;
             }},
            {u"scale", kScaleId, DISPATCH_METHOD, {VT_I4, VT_I4},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 const int64_t index = arguments[0].Integer();
                 if (index < 0 || index >= static_cast<int64_t>(Of(self).values.size()))
                     return DISP_E_BADINDEX;
                 Of(self).values[static_cast<size_t>(index)] *= static_cast<int32_t>(arguments[1].Integer());
                 result = Variant::FromInt32(Of(self).values[static_cast<size_t>(index)]);
                 return S_OK;
             }},
            {u"Name", kNameId, DISPATCH_PROPERTYGET, {},
             [](IDispatch&, const std::vector<Variant>&, Variant& result) {
                 result = Variant::FromText(u"numbers");
                 return S_OK;
             }},
        });
        return table;
    }

    HRESULT ReadElement(int32_t index, Variant& value) override {
        if (index < 0 || index >= static_cast<int32_t>(values.size()))
            return DISP_E_BADINDEX;
        value = Variant::FromInt32(values[static_cast<size_t>(index)]);
        return S_OK;
    }
    HRESULT WriteElement(int32_t index, const Variant& value) override {
        if (index < 0 || index >= static_cast<int32_t>(values.size()))
            return DISP_E_BADINDEX;
        return ToInt32(value, values[static_cast<size_t>(index)]);
    }
};

DispParams Arguments(std::vector<Variant> arguments) { return DispParams{std::move(arguments), {}}; }
DispParams PutValue(Variant value) { return DispParams{{std::move(value)}, {DISPID_PROPERTYPUT}}; }

TEST(ComDispatch, NamesAreFoundWithoutRegardToCase) {
    ComPtr<Numbers> numbers = MakeObject<Numbers>();
    struct NameCase {
        Bstr name;
        HRESULT expected;
        DispId id;
    };
    const NameCase cases[] = {
        {u"count", S_OK, kCountId}, {u"COUNT", S_OK, kCountId}, {u"sCaLe", S_OK, kScaleId}, {u"name", S_OK, kNameId},
        // Numbers as names: up to the first character that is not a digit.
        {u"7", S_OK, 17}, {u"-3", S_OK, 7}, {u"3x", S_OK, 13}, {u"-", S_OK, 10}, {u"0", S_OK, 10},
        {u"x3", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}, {u"", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {u"counts", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {u"99999999999999999999", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
    };
    for (const NameCase& c : cases) {
        DispId id = 12345;
        EXPECT_EQ(numbers->GetIDsOfNames(&c.name, 1, &id), c.expected);
        EXPECT_EQ(id, c.id);
    }
    DispId id = 0;
    EXPECT_EQ(numbers->GetIDsOfNames(nullptr, 1, &id), E_POINTER);
    const Bstr withParameter[] = {u"scale", u"factor"};
    DispId ids[2] = {};
    EXPECT_EQ(numbers->GetIDsOfNames(withParameter, 2, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], kScaleId);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST(ComDispatch, ArgumentsAreCheckedAndConvertedByTheirRealType) {
    ComPtr<Numbers> numbers = MakeObject<Numbers>();
    Variant result;
    // A script hands whole numbers as doubles and as text.
    ASSERT_EQ(numbers->Invoke(kScaleId, DISPATCH_METHOD, Arguments({Variant::FromDouble(1.0), Variant::FromText(u"10")}), &result, nullptr), S_OK);
    EXPECT_EQ(result.Integer(), 20);
    EXPECT_EQ(numbers->values[1], 20);

    uint32_t argumentError = 99;
    EXPECT_EQ(numbers->Invoke(kScaleId, DISPATCH_METHOD, Arguments({Variant::FromInt32(0), Variant::FromText(u"ten")}), &result, &argumentError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 1u);
    EXPECT_EQ(numbers->Invoke(kScaleId, DISPATCH_METHOD, Arguments({Variant::FromDouble(1e12), Variant::FromInt32(1)}), &result, &argumentError), DISP_E_OVERFLOW);
    EXPECT_EQ(argumentError, 0u);
    EXPECT_EQ(numbers->Invoke(kScaleId, DISPATCH_METHOD, Arguments({Variant::FromInt32(0)}), &result, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(numbers->Invoke(kScaleId, DISPATCH_METHOD, Arguments({}), &result, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(numbers->Invoke(kScaleId, DISPATCH_METHOD, DispParams{{Variant::FromInt32(0), Variant::FromInt32(1)}, {7}}, &result, nullptr), DISP_E_NONAMEDARGS);
    EXPECT_EQ(numbers->Invoke(kScaleId, DISPATCH_METHOD, Arguments({Variant::FromInt32(5), Variant::FromInt32(1)}), &result, nullptr), DISP_E_BADINDEX);
    EXPECT_EQ(numbers->values, (std::vector<int32_t>{1, 20, 3})) << "a refused call changed the object";

    // A caller that wants no result still makes the call.
    EXPECT_EQ(numbers->Invoke(kScaleId, DISPATCH_METHOD, Arguments({Variant::FromInt32(2), Variant::FromInt32(2)}), nullptr, nullptr), S_OK);
    EXPECT_EQ(numbers->values[2], 6);
}

TEST(ComDispatch, MembersAnswerOnlyTheKindsTheyHave) {
    ComPtr<Numbers> numbers = MakeObject<Numbers>();
    Variant result;
    EXPECT_EQ(numbers->Invoke(kCountId, DISPATCH_PROPERTYGET, DispParams{}, &result, nullptr), S_OK);
    EXPECT_EQ(result.Integer(), 3);
    // Scripts often ask for a method or a property at once.
    EXPECT_EQ(numbers->Invoke(kNameId, DISPATCH_METHOD | DISPATCH_PROPERTYGET, DispParams{}, &result, nullptr), S_OK);
    EXPECT_TRUE(result.Text() == u"numbers");
    EXPECT_EQ(numbers->Invoke(kCountId, DISPATCH_PROPERTYPUT, PutValue(Variant::FromInt32(1)), nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(numbers->Invoke(kCountId, DISPATCH_METHOD, DispParams{}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(numbers->Invoke(9, DISPATCH_PROPERTYGET, DispParams{}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(numbers->Invoke(-5, DISPATCH_PROPERTYGET, DispParams{}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST(ComDispatch, ElementsByNumber) {
    ComPtr<Numbers> numbers = MakeObject<Numbers>();
    const Bstr name = u"2";
    DispId id = 0;
    ASSERT_EQ(numbers->GetIDsOfNames(&name, 1, &id), S_OK);
    Variant result;
    ASSERT_EQ(numbers->Invoke(id, DISPATCH_PROPERTYGET, DispParams{}, &result, nullptr), S_OK);
    EXPECT_EQ(result.Integer(), 3);
    // The value is converted by its real type: 2.0 is two, never the low half of its bit pattern.
    ASSERT_EQ(numbers->Invoke(id, DISPATCH_PROPERTYPUT, PutValue(Variant::FromDouble(2.0)), nullptr, nullptr), S_OK);
    EXPECT_EQ(numbers->values[2], 2);
    EXPECT_EQ(numbers->Invoke(id, DISPATCH_PROPERTYPUT, PutValue(Variant::FromText(u"x")), nullptr, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(numbers->Invoke(id, DISPATCH_PROPERTYPUT, DispParams{}, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(numbers->Invoke(id, DISPATCH_METHOD, DispParams{}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(numbers->Invoke(id, DISPATCH_PROPERTYGET, DispParams{}, nullptr, nullptr), S_OK);
    EXPECT_EQ(numbers->Invoke(13, DISPATCH_PROPERTYGET, DispParams{}, &result, nullptr), DISP_E_BADINDEX);
    EXPECT_EQ(numbers->Invoke(13, DISPATCH_PROPERTYPUT, PutValue(Variant::FromInt32(1)), nullptr, nullptr), DISP_E_BADINDEX);
    EXPECT_EQ(numbers->values, (std::vector<int32_t>{1, 2, 2}));
}

} // namespace
