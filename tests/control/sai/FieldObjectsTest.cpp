#include "SAIPage.h"

#include "sai/SAIClassTable.h"

#include <cmath>

namespace {

using namespace saitest;

Variant Of(IDispatch* object) { return Variant::FromObject(VT_DISPATCH, object); }

Variant ValueOf(IDispatch* field) {
    Variant value;
    EXPECT_EQ(Call(field, u"getValue", {}, &value), S_OK);
    return value;
}

std::vector<double> NumbersOf(const Variant& value) {
    std::vector<double> numbers;
    for (const Variant& element : ElementsOf(value)) {
        double number = 0;
        ToDouble(element, number);
        numbers.push_back(number);
    }
    return numbers;
}

Variant Floats(std::vector<float> numbers) {
    std::vector<Variant> elements;
    for (float number : numbers)
        elements.push_back(Variant::FromFloat(number));
    return ArrayOf(VT_R4, elements);
}

Variant Doubles(std::vector<double> numbers) {
    std::vector<Variant> elements;
    for (double number : numbers)
        elements.push_back(Variant::FromDouble(number));
    return ArrayOf(VT_R8, elements);
}

int64_t SizeOf(IDispatch* list) {
    Variant size;
    EXPECT_EQ(Call(list, u"size", {}, &size), S_OK);
    return size.Integer();
}

// A page's script array: its elements by the names "0", "1", ... as whole numbers where they are whole.
class ScriptArray final : public ComObject<IDispatch> {
public:
    explicit ScriptArray(std::vector<Variant> elements) : m_elements(std::move(elements)) {}
    HRESULT GetIDsOfNames(const Bstr* names, uint32_t, DispId* ids) override {
        const std::optional<DispId> number = NumericMemberId(names[0]);
        if (!number)
            return DISP_E_UNKNOWNNAME;
        ids[0] = *number;
        return S_OK;
    }
    HRESULT Invoke(DispId id, uint16_t, const DispParams&, Variant* result, uint32_t*) override {
        const size_t index = static_cast<size_t>(id - 10);
        if (index >= m_elements.size())
            return DISP_E_MEMBERNOTFOUND;
        *result = m_elements[index];
        return S_OK;
    }

protected:
    void* FindInterface(const Guid& iid) override { return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr; }

private:
    std::vector<Variant> m_elements;
};

TEST(SAIFieldObject, CommonMembersFollowTheFieldsAccess) {
    Page page;
    struct Case {
        const char* node;
        const char* field;
        int32_t access;
        bool readable;
        bool writable;
    };
    for (const Case& c : {Case{"T", "translation", 3, true, true}, Case{"INFO", "title", 0, true, true},
                          Case{"KEYS", "set_fraction", 1, false, true}, Case{"KEYS", "value_changed", 2, true, false}}) {
        ComPtr<IDispatch> field = page.Field(c.node, c.field);
        ASSERT_TRUE(field) << c.field;
        Variant access, readable, writable, name;
        EXPECT_EQ(Call(field.Get(), u"getAccessType", {}, &access), S_OK);
        EXPECT_EQ(access.Integer(), c.access) << c.field;
        EXPECT_EQ(Call(field.Get(), u"isReadable", {}, &readable), S_OK);
        EXPECT_EQ(readable.Integer() != 0, c.readable) << c.field;
        EXPECT_EQ(Call(field.Get(), u"isWritable", {}, &writable), S_OK);
        EXPECT_EQ(writable.Integer() != 0, c.writable) << c.field;
        EXPECT_EQ(Call(field.Get(), u"getName", {}, &name), S_OK);
        EXPECT_EQ(name.Text(), Text(c.field));
        EXPECT_EQ(Call(field.Get(), u"dispose"), S_OK);
    }
    // The engine's refusal reaches the page: an inputOnly field has no value to read.
    Variant value;
    EXPECT_EQ(Call(page.Field("KEYS", "set_fraction").Get(), u"getValue", {}, &value), SAIError::kRefused);
    EXPECT_EQ(Call(page.Field("KEYS", "value_changed").Get(), u"setValue", {Variant::FromFloat(1)}), SAIError::kRefused);

    for (const char* progId : {"KelvraPlayerX.SAIField", "KelvraPlayerX.SAIMFField"}) {
        ComPtr<IDispatch> unbound = control::sai::CreateSAIObjectByProgId(progId);
        Variant name, type;
        EXPECT_EQ(Call(unbound.Get(), u"getName", {}, &name), S_OK);
        EXPECT_EQ(name.Text(), u"");
        EXPECT_EQ(Call(unbound.Get(), u"getType", {}, &type), S_OK);
        EXPECT_EQ(type.Integer(), 63);
        EXPECT_EQ(Call(unbound.Get(), u"isReadable", {}, &value), SAIError::kFailed);
    }
    EXPECT_EQ(Call(control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIMFField").Get(), u"size", {}, &value),
              SAIError::kFailed);
}

TEST(SAIFieldObject, BooleanAndNumbers) {
    Page page;
    ComPtr<IDispatch> loop = page.Field("TS", "loop");
    Variant value = ValueOf(loop.Get());
    EXPECT_EQ(value.Type(), VT_BOOL);
    EXPECT_EQ(value.Integer(), VARIANT_TRUE);
    EXPECT_EQ(Call(loop.Get(), u"setValue", {Variant::FromBool(false)}), S_OK);
    EXPECT_EQ(ValueOf(loop.Get()).Integer(), VARIANT_FALSE);
    EXPECT_EQ(Call(loop.Get(), u"setValue", {Variant::FromInt32(1)}), DISP_E_TYPEMISMATCH);
    // Only VARIANT_TRUE stores true: a VARIANT_BOOL holding 1 stores false.
    EXPECT_EQ(Call(loop.Get(), u"setValue", {Variant::FromVariantBool(VARIANT_TRUE)}), S_OK);
    EXPECT_EQ(ValueOf(loop.Get()).Integer(), VARIANT_TRUE);
    EXPECT_EQ(Call(loop.Get(), u"setValue", {Variant::FromVariantBool(1)}), S_OK);
    EXPECT_EQ(ValueOf(loop.Get()).Integer(), VARIANT_FALSE);

    struct Case {
        const char* node;
        const char* field;
        Variant written;
        VarType type;
        double read;
    };
    for (const Case& c : {Case{"SW", "whichChoice", Variant::FromText(u"0"), VT_I4, 0},
                          Case{"M", "transparency", Variant::FromDouble(0.5), VT_R4, 0.5},
                          Case{"TS", "cycleInterval", Variant::FromInt32(3), VT_R8, 3},
                          Case{"GEO", "creaseAngle", Variant::FromDouble(0.25), VT_R8, 0.25}}) {
        ComPtr<IDispatch> field = page.Field(c.node, c.field);
        ASSERT_TRUE(field) << c.field;
        EXPECT_EQ(Call(field.Get(), u"setValue", {c.written}), S_OK) << c.field;
        value = ValueOf(field.Get());
        EXPECT_EQ(value.Type(), c.type) << c.field;
        double number = -1;
        ToDouble(value, number);
        EXPECT_EQ(number, c.read) << c.field;
    }
    // Doubles and times know no other names, and say so their own way.
    DispId id = 0;
    const Bstr unknown = u"0";
    EXPECT_EQ(page.Field("TS", "cycleInterval")->GetIDsOfNames(&unknown, 1, &id), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(page.Field("SW", "whichChoice")->GetIDsOfNames(&unknown, 1, &id), DISP_E_UNKNOWNNAME);
}

TEST(SAIFieldObject, NumberLists) {
    Page page;
    ComPtr<IDispatch> keys = page.Field("KEYS", "key");
    auto listener = MakeObject<PageListener>(std::vector<std::u16string>{u"readableFieldChanged"});
    EXPECT_EQ(Call(keys.Get(), u"addFieldEventListener", {Of(listener.Get())}), S_OK);
    EXPECT_EQ(Call(keys.Get(), u"setValue", {Floats({1.5f, 2.5f})}), S_OK);
    EXPECT_EQ(listener->calls.size(), 3u) << "one event for each element, then the interpolator's own";
    Variant value = ValueOf(keys.Get());
    EXPECT_EQ(value.Type(), VT_ARRAY | VT_R4);
    EXPECT_EQ(NumbersOf(value), (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(Call(keys.Get(), u"setValue", {Doubles({1})}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(keys.Get(), u"setValue", {ArrayOf(VT_VARIANT, {Variant::FromFloat(1)})}), DISP_E_TYPEMISMATCH);
    Variant element;
    EXPECT_EQ(Call(keys.Get(), u"get1Value", {Variant::FromInt32(2)}, &element), DISP_E_BADINDEX);
    EXPECT_EQ(Call(keys.Get(), u"get1Value", {Variant::FromInt32(-1)}, &element), DISP_E_BADINDEX);
    EXPECT_EQ(Call(keys.Get(), u"remove", {Variant::FromInt32(0)}), S_OK);
    EXPECT_EQ(NumbersOf(ValueOf(keys.Get())), (std::vector<double>{2.5}));
    EXPECT_EQ(Call(keys.Get(), u"remove", {Variant::FromInt32(1)}), DISP_E_BADINDEX);
    EXPECT_EQ(Call(keys.Get(), u"clear"), S_OK);
    EXPECT_EQ(SizeOf(keys.Get()), 0);
    EXPECT_EQ(Put(keys.Get(), u"length", Variant::FromInt32(3)), S_OK);
    EXPECT_EQ(NumbersOf(ValueOf(keys.Get())), (std::vector<double>{0, 0, 0}));
    // A length the engine refuses gives the general failure code and changes nothing.
    for (const int32_t refused : {-1, 16 * 1024 * 1024 + 1}) {
        EXPECT_EQ(Put(keys.Get(), u"length", Variant::FromInt32(refused)), SAIError::kFailed) << refused;
        EXPECT_EQ(SizeOf(keys.Get()), 3) << refused;
    }
    EXPECT_EQ(Call(keys.Get(), u"removeFieldEventListener", {Of(listener.Get())}), S_OK);

    // Elements by number, converted by the type they really hold.
    ComPtr<IDispatch> ints = page.Field("INTS", "keyValue");
    EXPECT_EQ(Put(ints.Get(), u"0", Variant::FromDouble(2.0)), S_OK);
    EXPECT_EQ(Put(ints.Get(), u"1", Variant::FromText(u"7")), S_OK);
    EXPECT_EQ(Get(ints.Get(), u"1", element), S_OK);
    EXPECT_EQ(element.Type(), VT_INT);
    EXPECT_EQ(element.Integer(), 7);
    EXPECT_EQ(Get(ints.Get(), u"5", element), DISP_E_BADINDEX);
    EXPECT_EQ(Get(ints.Get(), u"-1", element), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(ints.Get(), u"insertValue", {Variant::FromInt32(3), Variant::FromInt32(9)}), S_OK);
    EXPECT_EQ(Call(ints.Get(), u"insertValue", {Variant::FromInt32(0), Variant::FromInt32(1)}), S_OK);
    EXPECT_EQ(Call(ints.Get(), u"insertValue", {Variant::FromInt32(9), Variant::FromInt32(1)}), DISP_E_BADINDEX);
    EXPECT_EQ(NumbersOf(ValueOf(ints.Get())), (std::vector<double>{1, 2, 7, 6, 9}));
    const Variant intArray = ArrayOf(VT_INT, {Variant::FromInteger(VT_INT, 8), Variant::FromInteger(VT_INT, 4)});
    EXPECT_EQ(Call(ints.Get(), u"setValue", {intArray}), S_OK);
    EXPECT_EQ(Put(ints.Get(), u"length", Variant::FromInt32(4)), S_OK);
    EXPECT_EQ(NumbersOf(ValueOf(ints.Get())), (std::vector<double>{8, 4, 0, 0}));

    ComPtr<IDispatch> doubles = page.Field("MD", "value");
    EXPECT_EQ(Call(doubles.Get(), u"set1Value", {Variant::FromInt32(1), Variant::FromDouble(0.1)}), S_OK);
    EXPECT_EQ(NumbersOf(ValueOf(doubles.Get())), (std::vector<double>{1.5, 0.1}));
    EXPECT_EQ(Call(doubles.Get(), u"set1Value", {Variant::FromInt32(2), Variant::FromDouble(1)}), DISP_E_BADINDEX);

    // The engine serves no boolean lists and no time list is bound: both say so.
    Variant none;
    EXPECT_EQ(Call(page.Field("BOOLS", "keyValue").Get(), u"size", {}, &none), SAIError::kFailed);
    ComPtr<IDispatch> times = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIMFTime");
    EXPECT_EQ(Call(times.Get(), u"getValue", {}, &none), SAIError::kFailed);
}

TEST(SAIFieldObject, TextsNodesAndImages) {
    Page page;
    ComPtr<IDispatch> description = page.Field("LINK", "description");
    const Bstr wide = u"clef \U0001D11E";
    EXPECT_EQ(Call(description.Get(), u"setValue", {Variant::FromText(wide)}), S_OK);
    EXPECT_EQ(ValueOf(description.Get()).Text(), wide);
    EXPECT_EQ(Call(description.Get(), u"setValue", {Variant::FromText(Bstr(1, char16_t(0xD800)))}), SAIError::kFailed);
    EXPECT_EQ(ValueOf(description.Get()).Text(), wide) << "a malformed text is not sent";

    ComPtr<IDispatch> fixed = page.Field("INFO", "info");
    Variant list = ValueOf(fixed.Get());
    EXPECT_EQ(list.Type(), VT_ARRAY | VT_BSTR);
    ASSERT_EQ(ElementsOf(list).size(), 2u);
    EXPECT_EQ(Call(fixed.Get(), u"set1Value", {Variant::FromInt32(0), Variant::FromText(u"e")}), SAIError::kRefused)
        << "an initializeOnly list takes no element writes";
    ComPtr<IDispatch> info = page.Field("LINK", "parameter");
    EXPECT_EQ(Call(info.Get(), u"set1Value", {Variant::FromInt32(4), Variant::FromText(u"e")}), S_OK);
    EXPECT_EQ(SizeOf(info.Get()), 5) << "a text list grows to a write past its end";
    EXPECT_EQ(Call(info.Get(), u"set1Value", {Variant::FromInt32(1 << 30), Variant::FromText(u"e")}), DISP_E_BADINDEX);
    EXPECT_EQ(Put(info.Get(), u"2", Variant::FromInt32(5)), S_OK);
    Variant element;
    EXPECT_EQ(Get(info.Get(), u"2", element), S_OK);
    EXPECT_EQ(element.Text(), u"5");
    EXPECT_EQ(Call(info.Get(), u"setValue", {ArrayOf(VT_BSTR, {Variant::FromText(u"x"), Variant::FromText(u"y")}, 1)}), S_OK);
    list = ValueOf(info.Get());
    ASSERT_EQ(ElementsOf(list).size(), 5u);
    EXPECT_EQ(ElementsOf(list)[0].Text(), u"p");
    EXPECT_EQ(ElementsOf(list)[1].Text(), u"x");
    EXPECT_EQ(ElementsOf(list)[2].Text(), u"y");
    EXPECT_EQ(Call(info.Get(), u"setValue", {ArrayOf(VT_VARIANT, {Variant::FromText(u"x")})}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(info.Get(), u"insertValue", {Variant::FromInt32(9), Variant::FromText(u"z")}), DISP_E_BADINDEX);
    ComPtr<IDispatch> url = page.Field("LINK", "url");
    EXPECT_EQ(Call(url.Get(), u"get1Value", {Variant::FromInt32(1)}, &element), S_OK);
    EXPECT_EQ(element.Text(), u"b.x3dv");

    ComPtr<IDispatch> geometry = page.Field("S", "geometry");
    ComPtr<IDispatch> first = ObjectOf(ValueOf(geometry.Get()));
    ComPtr<IDispatch> second = ObjectOf(ValueOf(geometry.Get()));
    ASSERT_TRUE(first);
    EXPECT_NE(first.Get(), second.Get()) << "every read makes a new node object";
    EXPECT_EQ(Call(geometry.Get(), u"setValue", {Variant::FromObject(VT_DISPATCH, MakeObject<PageListener>().Get())}),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(geometry.Get(), u"setValue", {Variant::Null()}), S_OK);
    EXPECT_FALSE(ObjectOf(ValueOf(geometry.Get())));
    EXPECT_EQ(Call(geometry.Get(), u"setValue", {Of(first.Get())}), S_OK);
    Variant typeName;
    Call(ObjectOf(ValueOf(geometry.Get())).Get(), u"getTypeName", {}, &typeName);
    EXPECT_EQ(typeName.Text(), u"IndexedFaceSet");

    ComPtr<IDispatch> children = page.Field("GRP", "children");
    ComPtr<IDispatch> g1 = CallObject(children.Get(), u"get1Value", {Variant::FromInt32(0)});
    ASSERT_TRUE(g1);
    EXPECT_EQ(Get(children.Get(), u"-1", element), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(children.Get(), u"set1Value", {Variant::FromInt32(0), Variant()}), S_OK);
    EXPECT_EQ(SizeOf(children.Get()), 1) << "writing no node takes the element out";
    // An insert past the end appends; inserting no node keeps the list but the field still announces itself.
    EXPECT_EQ(Call(children.Get(), u"insertValue", {Variant::FromInt32(5), Of(g1.Get())}), S_OK);
    EXPECT_EQ(SizeOf(children.Get()), 2);
    EXPECT_EQ(Call(children.Get(), u"remove", {Variant::FromInt32(1)}), S_OK);
    ComPtr<PageListener> heard = MakeObject<PageListener>();
    ASSERT_EQ(Call(children.Get(), u"addFieldEventListener", {Of(heard.Get())}), S_OK);
    EXPECT_EQ(Call(children.Get(), u"insertValue", {Variant::FromInt32(0), Variant()}), S_OK);
    EXPECT_EQ(SizeOf(children.Get()), 1);
    EXPECT_FALSE(heard->calls.empty()) << "inserting no node still announces the field";
    EXPECT_EQ(Call(children.Get(), u"removeFieldEventListener", {Of(heard.Get())}), S_OK);
    EXPECT_EQ(Call(children.Get(), u"insertValue", {Variant::FromInt32(-1), Of(g1.Get())}), DISP_E_BADINDEX);
    EXPECT_EQ(Call(children.Get(), u"insertValue", {Variant::FromInt32(1), Of(g1.Get())}), S_OK);
    Variant nodes = ValueOf(children.Get());
    EXPECT_EQ(nodes.Type(), VT_ARRAY | VT_DISPATCH);
    ASSERT_EQ(ElementsOf(nodes).size(), 2u);
    const std::vector<Variant> reversed{ElementsOf(nodes)[1], ElementsOf(nodes)[0]};
    EXPECT_EQ(Call(children.Get(), u"setValue", {ArrayOf(VT_DISPATCH, reversed)}), S_OK);
    EXPECT_EQ(SizeOf(children.Get()), 2);
    // A node list grows by announcing each missing element: past the lists' limit it is refused at once.
    EXPECT_EQ(Put(children.Get(), u"length", Variant::FromInt32(16 * 1024 * 1024 + 1)), SAIError::kFailed);
    EXPECT_EQ(SizeOf(children.Get()), 2);
    EXPECT_EQ(Get(children.Get(), u"1", element), S_OK);
    Call(ObjectOf(element).Get(), u"getTypeName", {}, &typeName);
    EXPECT_EQ(typeName.Text(), u"Group");

    ComPtr<IDispatch> image = page.Field("PT", "image");
    EXPECT_EQ(Call(image.Get(), u"getWidth", {}, &element), SAIError::kNotImplemented);
    EXPECT_EQ(Get(image.Get(), u"height", element), SAIError::kNotImplemented);
    ComPtr<IDispatch> images = control::sai::CreateSAIObjectByProgId("KelvraProX.SAIMFImage");
    EXPECT_EQ(Call(images.Get(), u"getValue", {}, &element), SAIError::kNotImplemented);
}

TEST(SAIFieldObject, ColoursRotationsAndVectors) {
    Page page;
    ComPtr<IDispatch> translation = page.Field("T", "translation");
    Variant value = ValueOf(translation.Get());
    EXPECT_EQ(value.Type(), VT_ARRAY | VT_R4);
    EXPECT_EQ(NumbersOf(value), (std::vector<double>{1, 2, 3}));
    Variant x;
    EXPECT_EQ(Get(translation.Get(), u"x", x), S_OK);
    EXPECT_EQ(x.Type(), VT_R4);
    EXPECT_EQ(x.Real(), 1);
    EXPECT_EQ(Put(translation.Get(), u"x", Variant::FromInt32(5)), S_OK);
    EXPECT_EQ(Put(translation.Get(), u"1", Variant::FromInt32(3)), S_OK) << "an integer is its number";
    EXPECT_EQ(NumbersOf(ValueOf(translation.Get())), (std::vector<double>{5, 3, 3}));
    EXPECT_EQ(Get(translation.Get(), u"3", x), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(translation.Get(), u"setValue", {Doubles({7, 8, 9})}), S_OK);
    EXPECT_EQ(NumbersOf(ValueOf(translation.Get())), (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(Call(translation.Get(), u"setValue", {Doubles({7, 8})}), E_INVALIDARG);
    EXPECT_EQ(Call(translation.Get(), u"setValue", {Variant::FromText(u"1 2 3")}), DISP_E_TYPEMISMATCH);

    ComPtr<IDispatch> colour = page.Field("M", "diffuseColor");
    EXPECT_EQ(NumbersOf(ValueOf(colour.Get())), (std::vector<double>{1, 0.5, 0}));
    auto script = MakeObject<ScriptArray>(std::vector<Variant>{Variant::FromInt32(0), Variant::FromInt32(1), Variant::FromDouble(0.25)});
    EXPECT_EQ(Call(colour.Get(), u"setValue", {Of(script.Get())}), S_OK);
    EXPECT_EQ(NumbersOf(ValueOf(colour.Get())), (std::vector<double>{0, 1, 0.25}));
    EXPECT_EQ(Get(colour.Get(), u"G", x), S_OK);
    EXPECT_EQ(x.Real(), 1);

    ComPtr<IDispatch> rotation = page.Field("T", "rotation");
    EXPECT_EQ(Get(rotation.Get(), u"angle", x), S_OK);
    EXPECT_FLOAT_EQ(static_cast<float>(x.Real()), 0.5f);
    EXPECT_EQ(Call(rotation.Get(), u"setValue", {Variant::FromInt32(1)}), DISP_E_TYPEMISMATCH);
    ComPtr<IDispatch> plane = page.Field("CLIP", "plane");
    EXPECT_EQ(NumbersOf(ValueOf(plane.Get())), (std::vector<double>{0, 1, 0, 0}));
    DispId id = 0;
    const Bstr zero = u"0";
    EXPECT_EQ(plane->GetIDsOfNames(&zero, 1, &id), DISP_E_UNKNOWNNAME);
    ComPtr<IDispatch> border = page.Field("TP", "borderColor");
    EXPECT_EQ(Put(border.Get(), u"a", Variant::FromDouble(1)), S_OK);
    EXPECT_EQ(NumbersOf(ValueOf(border.Get())).back(), 1);
    ComPtr<IDispatch> textureOffset = page.Field("TT", "translation");
    EXPECT_EQ(NumbersOf(ValueOf(textureOffset.Get())), (std::vector<double>{1, 2}));

    // Unbound objects keep a value of their own: zeros, or the identity for a matrix.
    ComPtr<IDispatch> vector = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAISFVec3d");
    EXPECT_EQ(NumbersOf(ValueOf(vector.Get())), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(Put(vector.Get(), u"2", Variant::FromDouble(0.125)), S_OK);
    EXPECT_EQ(Get(vector.Get(), u"2", x), S_OK);
    EXPECT_EQ(x.Type(), VT_R8);
    EXPECT_EQ(x.Real(), 0.125);
    const Bstr letter = u"x";
    EXPECT_EQ(control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAISFVec2d")->GetIDsOfNames(&letter, 1, &id),
              DISP_E_UNKNOWNNAME);
    for (const char* progId : {"KelvraPlayerX.SAISFVec2f", "KelvraPlayerX.SAISFVec4f", "KelvraPlayerX.SAISFVec4d",
                               "KelvraPlayerX.SAISFColorRGBA", "KelvraPlayerX.SAISFRotation"}) {
        ComPtr<IDispatch> made = control::sai::CreateSAIObjectByProgId(progId);
        EXPECT_EQ(Call(made.Get(), u"setValue", {Doubles({1, 2, 3, 4})}), S_OK) << progId;
        const std::vector<double> numbers = NumbersOf(ValueOf(made.Get()));
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.front(), 1) << progId;
        EXPECT_EQ(numbers.back(), static_cast<double>(numbers.size())) << progId;
    }
    ComPtr<IDispatch> matrix = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAISFMatrix3d");
    EXPECT_EQ(NumbersOf(ValueOf(matrix.Get())), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(matrix->GetIDsOfNames(&zero, 1, &id), DISP_E_UNKNOWNNAME);
    for (const char* progId : {"KelvraPlayerX.SAISFMatrix3f", "KelvraPlayerX.SAISFMatrix4f", "KelvraPlayerX.SAISFMatrix4d"}) {
        ComPtr<IDispatch> made = control::sai::CreateSAIObjectByProgId(progId);
        const size_t count = NumbersOf(ValueOf(made.Get())).size();
        EXPECT_TRUE(count == 9 || count == 16) << progId;
        EXPECT_EQ(Call(made.Get(), u"setValue", {Doubles(std::vector<double>(count, 2.0))}), S_OK) << progId;
        EXPECT_EQ(NumbersOf(ValueOf(made.Get())), std::vector<double>(count, 2.0)) << progId;
    }
}

TEST(SAIFieldObject, TupleListsHandOutElementObjects) {
    Page page;
    ComPtr<IDispatch> points = page.Field("C", "point");
    auto listener = MakeObject<PageListener>(std::vector<std::u16string>{u"readableFieldChanged"});
    EXPECT_EQ(Call(points.Get(), u"addFieldEventListener", {Of(listener.Get())}), S_OK);
    Variant element;
    ASSERT_EQ(Get(points.Get(), u"1", element), S_OK);
    ComPtr<IDispatch> second = ObjectOf(element);
    EXPECT_EQ(NumbersOf(ValueOf(second.Get())), (std::vector<double>{0, 1, 0}));
    Variant type;
    Call(second.Get(), u"getType", {}, &type);
    EXPECT_EQ(type.Integer(), 63) << "an element object is bound to no field";
    EXPECT_EQ(Get(points.Get(), u"5", element), DISP_E_BADINDEX);
    EXPECT_EQ(Get(points.Get(), u"-1", element), DISP_E_MEMBERNOTFOUND);
    // An element object or an array of numbers writes an element.
    EXPECT_EQ(Put(second.Get(), u"z", Variant::FromInt32(4)), S_OK);
    EXPECT_EQ(Call(points.Get(), u"set1Value", {Variant::FromInt32(0), Of(second.Get())}), S_OK);
    EXPECT_EQ(Put(points.Get(), u"2", Doubles({7, 8, 9})), S_OK);
    EXPECT_EQ(Put(points.Get(), u"2", Doubles({7, 8})), E_INVALIDARG);
    ComPtr<IDispatch> colourElement = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAISFColor");
    EXPECT_EQ(Put(points.Get(), u"2", Of(colourElement.Get())), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(NumbersOf(ValueOf(CallObject(points.Get(), u"get1Value", {Variant::FromInt32(0)}).Get())),
              (std::vector<double>{0, 1, 4}));
    EXPECT_EQ(NumbersOf(ValueOf(CallObject(points.Get(), u"get1Value", {Variant::FromInt32(2)}).Get())),
              (std::vector<double>{7, 8, 9}));
    listener->calls.clear();
    EXPECT_EQ(Put(points.Get(), u"length", Variant::FromInt32(1)), S_OK);
    EXPECT_EQ(listener->calls.size(), 2u) << "one event for each element erased";
    EXPECT_EQ(Call(points.Get(), u"getValue", {}, &element), SAIError::kNotImplemented);

    ComPtr<IDispatch> colours = page.Field("COL", "color");
    EXPECT_EQ(Call(colours.Get(), u"get1Value", {Variant::FromInt32(1)}, &element), S_OK);
    EXPECT_EQ(element.Type(), VT_ARRAY | VT_R4);
    EXPECT_EQ(NumbersOf(element), (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(Call(colours.Get(), u"set1Value", {Variant::FromInt32(1), Floats({0.1f, 0.2f, 0.3f})}), S_OK);
    EXPECT_EQ(Get(colours.Get(), u"1", element), S_OK);
    EXPECT_FLOAT_EQ(static_cast<float>(NumbersOf(element)[2]), 0.3f);

    ComPtr<IDispatch> rotations = page.Field("ORI", "keyValue");
    ASSERT_EQ(Get(rotations.Get(), u"1", element), S_OK);
    Variant angle;
    EXPECT_EQ(Get(ObjectOf(element).Get(), u"angle", angle), S_OK);
    EXPECT_EQ(angle.Real(), 1);
    ComPtr<IDispatch> rgba = page.Field("RGBA", "color");
    ASSERT_EQ(Get(rgba.Get(), u"1", element), S_OK);
    EXPECT_EQ(NumbersOf(ValueOf(ObjectOf(element).Get())), (std::vector<double>{0, 1, 0, 0.5}));
    ComPtr<IDispatch> coordinates = page.Field("TC", "point");
    EXPECT_EQ(SizeOf(coordinates.Get()), 3);

    // Lists of types no field object is bound to: unbound, and they say so.
    for (const char* progId : {"KelvraPlayerX.SAIMFVec4f", "KelvraPlayerX.SAIMFVec2d", "KelvraPlayerX.SAIMFVec3d",
                               "KelvraPlayerX.SAIMFVec4d", "KelvraPlayerX.SAIMFMatrix3f", "KelvraPlayerX.SAIMFMatrix4f",
                               "KelvraPlayerX.SAIMFMatrix3d", "KelvraPlayerX.SAIMFMatrix4d"}) {
        ComPtr<IDispatch> made = control::sai::CreateSAIObjectByProgId(progId);
        ASSERT_TRUE(made) << progId;
        EXPECT_EQ(Get(made.Get(), u"0", element), SAIError::kFailed) << progId;
        EXPECT_EQ(Call(made.Get(), u"getValue", {}, &element), SAIError::kNotImplemented) << progId;
    }
}

TEST(SAIFieldObject, ListenersHearEveryChangeWithTheirEvent) {
    Page page;
    ComPtr<IDispatch> translation = page.Field("T", "translation");
    auto named = MakeObject<PageListener>(std::vector<std::u16string>{u"readableFieldChanged"});
    auto bare = MakeObject<PageListener>();
    EXPECT_EQ(Call(translation.Get(), u"addFieldEventListener", {Of(named.Get())}), S_OK);
    EXPECT_EQ(Call(translation.Get(), u"addFieldEventListener", {Of(named.Get())}), S_OK);
    EXPECT_EQ(Call(translation.Get(), u"addFieldEventListener", {Of(bare.Get())}), S_OK);
    EXPECT_EQ(Call(translation.Get(), u"addFieldEventListener", {Variant::FromInt32(1)}), DISP_E_TYPEMISMATCH);
    // A listener may read the field it hears about.
    Variant seen;
    named->onCall = [&] { Call(translation.Get(), u"getValue", {}, &seen); };

    // Each write is heard twice: the field's own event, then the Transform's as it takes the field.
    EXPECT_EQ(Put(translation.Get(), u"y", Variant::FromInt32(6)), S_OK);
    ASSERT_EQ(named->calls.size(), 4u) << "registered twice, called twice for each event";
    ASSERT_EQ(bare->calls.size(), 2u);
    EXPECT_EQ(bare->calls[0].id, DISPID_VALUE) << "a listener without the name is called on its default member";
    EXPECT_EQ(NumbersOf(seen), (std::vector<double>{1, 6, 3}));
    const PageListener::Received& call = named->calls[0];
    EXPECT_EQ(call.id, 7);
    ASSERT_EQ(call.arguments.size(), 2u);
    EXPECT_EQ(call.arguments[1].Type(), VT_R8);
    EXPECT_GT(call.arguments[1].Real(), 1.7e9);
    // The event object a listener is handed answers for the latest event: the Transform's, the last one heard.
    const PageListener::Received& last = named->calls.back();
    ASSERT_EQ(last.arguments.size(), 2u);
    ComPtr<IDispatch> event = ObjectOf(last.arguments[0]);
    ASSERT_TRUE(event);
    ComPtr<IDispatch> source = CallObject(event.Get(), u"getSource");
    Variant name, time;
    Call(source.Get(), u"getName", {}, &name);
    EXPECT_EQ(name.Text(), u"translation");
    EXPECT_EQ(Call(event.Get(), u"getTime", {}, &time), S_OK);
    EXPECT_EQ(time.Real(), last.arguments[1].Real());

    EXPECT_EQ(Call(translation.Get(), u"removeFieldEventListener", {Of(named.Get())}), S_OK);
    EXPECT_EQ(Call(translation.Get(), u"removeFieldEventListener", {Of(MakeObject<PageListener>().Get())}), S_OK);
    EXPECT_EQ(Put(translation.Get(), u"y", Variant::FromInt32(7)), S_OK);
    EXPECT_EQ(named->calls.size(), 4u);
    EXPECT_EQ(bare->calls.size(), 4u);
    EXPECT_EQ(Call(translation.Get(), u"removeFieldEventListener", {Of(bare.Get())}), S_OK);

    // The library's own listener classes do nothing; an event a page makes has no time yet.
    ComPtr<IDispatch> own = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIFieldEventListener");
    EXPECT_EQ(Call(own.Get(), u"readableFieldChanged", {Variant()}), S_OK);
    ComPtr<IDispatch> browserListener = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIBrowserEventListener");
    EXPECT_EQ(Call(browserListener.Get(), u"browserChanged", {Variant()}), S_OK);
    ComPtr<IDispatch> lone = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.X3DFieldEvent");
    EXPECT_EQ(Call(lone.Get(), u"getTime", {}, &time), SAIError::kFailed);
    ComPtr<IDispatch> browserEvent = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIBrowserEvent");
    Variant eventId;
    EXPECT_EQ(Call(browserEvent.Get(), u"getID", {}, &eventId), S_OK);
    EXPECT_EQ(eventId.Integer(), 0);
}

} // namespace
