/*
 * Checks what a page script gets back from the scene and node objects: the status codes of good
 * and bad calls, and the state read back afterwards. Each test builds its own Page, so renames,
 * removals and routes made in one do not reach the next. Objects are fetched through that Page,
 * changed through one path and often read through another, to show that they follow the live
 * scene. The last test lets the Page go first and calls the objects that remain.
 */
#include "SAIPage.h"

#include "sai/SAIClassTable.h"

namespace {

using namespace saitest;

// Wraps an object as a call argument; a PageListener goes through here as well, to stand for an
// object that is no node, route or declaration.
Variant Of(IDispatch* object) { return Variant::FromObject(VT_DISPATCH, object); }

// Reads `length` as a property, so it works only on lists that answer that name; the routes object
// below does not.
int64_t LengthOf(IDispatch* list) {
    Variant length;
    EXPECT_EQ(Get(list, u"length", length), S_OK);
    return length.Integer();
}

// Calls a method without arguments that returns text; properties such as `name` are read with Get
// instead.
Bstr TextOf(IDispatch* object, const std::u16string& member) {
    Variant text;
    EXPECT_EQ(Call(object, member, {}, &text), S_OK);
    return text.Text();
}

TEST(SAISceneObject, HeaderDataAndNamedNodes) {
    Page page;
    ComPtr<IDispatch> scene = page.Scene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(TextOf(scene.Get(), u"getSpecificationVersion"), u"3.2");
    EXPECT_FALSE(TextOf(scene.Get(), u"getEncoding").empty());
    // Only the file name is compared, because the folder in front of it depends on where the test
    // data lies.
    EXPECT_NE(TextOf(scene.Get(), u"getWorldURL").find(u"sai-page-world.x3dv"), Bstr::npos);

    ComPtr<IDispatch> profile = CallObject(scene.Get(), u"getProfile");
    Variant name, level, title;
    Get(profile.Get(), u"name", name);
    Get(profile.Get(), u"level", level);
    Get(profile.Get(), u"title", title);
    EXPECT_EQ(name.Text(), u"Immersive");
    EXPECT_EQ(level.Integer(), 3);
    EXPECT_EQ(title.Text(), u"Immersive");

    ComPtr<IDispatch> components = CallObject(scene.Get(), u"getComponents");
    // Asserted and not just expected, since the loop below asks for entries 0 and 1 and compares
    // them in this order.
    ASSERT_EQ(LengthOf(components.Get()), 2);
    const std::pair<const char16_t*, int> expected[] = {{u"CADGeometry", 2}, {u"Geospatial", 1}};
    for (int i = 0; i < 2; ++i) {
        ComPtr<IDispatch> component = CallObject(components.Get(), u"get1Value", {Variant::FromInt32(i)});
        Get(component.Get(), u"name", name);
        Get(component.Get(), u"level", level);
        Get(component.Get(), u"title", title);
        EXPECT_EQ(name.Text(), expected[i].first);
        EXPECT_EQ(level.Integer(), expected[i].second);
        EXPECT_EQ(title.Text(), name.Text());
    }

    Variant missing;
    // An unknown name must give both an error code and a result without an object, so a script
    // cannot take a leftover value for a node.
    EXPECT_EQ(Call(scene.Get(), u"getNamedNode", {Variant::FromText(u"NOBODY")}, &missing), SAIError::kNoNamedNode);
    EXPECT_FALSE(ObjectOf(missing));
    ComPtr<IDispatch> transform = page.Named("T");
    EXPECT_EQ(TextOf(transform.Get(), u"getTypeName"), u"Transform");
    EXPECT_EQ(TextOf(transform.Get(), u"getName"), u"T");
    EXPECT_NE(TextOf(transform.Get(), u"toVRMLString").find(u"Transform"), Bstr::npos);

    // Renaming through the scene; the node object stands for the node whatever its name.
    EXPECT_EQ(Call(scene.Get(), u"updateNamedNode", {Variant::FromText(u"MOVED"), Of(transform.Get())}), S_OK);
    // `transform` was fetched as T before the rename, so reading MOVED from it shows that it asks
    // the node for its name and does not keep the old one.
    EXPECT_EQ(TextOf(transform.Get(), u"getName"), u"MOVED");
    auto stranger = MakeObject<PageListener>();
    // The listener is a valid IDispatch, so the refusal rests on its not being a node object and
    // not on a null pointer.
    EXPECT_EQ(Call(scene.Get(), u"updateNamedNode", {Variant::FromText(u"X"), Of(stranger.Get())}), DISP_E_TYPEMISMATCH);
    // Only the return codes are checked for the imported names; nothing is looked up under A
    // afterwards.
    EXPECT_EQ(Call(scene.Get(), u"updateImportedNode", {Variant::FromText(u"A"), Variant::FromText(u"B")}), S_OK);
    EXPECT_EQ(Call(scene.Get(), u"removeImportedNode", {Variant::FromText(u"A")}), S_OK);
}

TEST(SAISceneObject, NodesTakenOutOfTheSceneStayUsableForThePage) {
    Page page;
    ComPtr<IDispatch> scene = page.Scene();
    // Fetched before the removal, because G1 can no longer be found by name after it; the
    // reference held here is what the page goes on using.
    ComPtr<IDispatch> inner = page.Named("G1");
    EXPECT_EQ(Call(scene.Get(), u"removeNamedNode", {Variant::FromText(u"G1")}), S_OK);
    ComPtr<IDispatch> group = page.Named("GRP");
    ComPtr<IDispatch> children = CallObject(group.Get(), u"getField", {Variant::FromText(u"children")});
    EXPECT_EQ(LengthOf(children.Get()), 1) << "the named node left every field holding it";
    EXPECT_EQ(TextOf(inner.Get(), u"getTypeName"), u"Group");

    ComPtr<IDispatch> roots = CallObject(scene.Get(), u"getRootNodes");
    Variant type, access;
    EXPECT_EQ(Call(roots.Get(), u"getType", {}, &type), S_OK);
    EXPECT_EQ(type.Integer(), 42);
    // The same list object is measured again after each change, so the counts also prove that it
    // is no snapshot. Starting from n, the length stays n after createNode, becomes n + 1 after
    // addRootNode, returns to n after removeRootNode and is n + 1 again after insertValue.
    const int64_t before = LengthOf(roots.Get());
    ComPtr<IDispatch> made = CallObject(scene.Get(), u"createNode", {Variant::FromText(u"Transform")});
    ASSERT_TRUE(made);
    EXPECT_EQ(LengthOf(roots.Get()), before) << "a new node is no root node until added";
    Variant none;
    EXPECT_EQ(Call(scene.Get(), u"createNode", {Variant::FromText(u"NoSuchType")}, &none), SAIError::kUnknownName);
    // An empty value and a foreign object fail differently: the first gives kUnknownName, the
    // second DISP_E_TYPEMISMATCH.
    EXPECT_EQ(Call(scene.Get(), u"addRootNode", {Variant()}), SAIError::kUnknownName);
    // The temporary listener lives until the end of the full expression, so the raw pointer stays
    // valid during the call.
    EXPECT_EQ(Call(scene.Get(), u"addRootNode", {Of(MakeObject<PageListener>().Get())}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(scene.Get(), u"addRootNode", {Of(made.Get())}), S_OK);
    EXPECT_EQ(LengthOf(roots.Get()), before + 1);
    EXPECT_EQ(Call(scene.Get(), u"removeRootNode", {Of(made.Get())}), S_OK);
    EXPECT_EQ(LengthOf(roots.Get()), before);
    // Taking the node out of the roots does not use it up: it still answers here and is inserted
    // once more below.
    EXPECT_EQ(TextOf(made.Get(), u"getTypeName"), u"Transform");
    // Root nodes added through the list object are root nodes of the scene.
    EXPECT_EQ(Call(roots.Get(), u"insertValue", {Variant::FromInt32(static_cast<int32_t>(before)), Of(made.Get())}), S_OK);
    EXPECT_EQ(LengthOf(roots.Get()), before + 1);
}

TEST(SAISceneObject, RoutesAreMadeCheckedAndDeletedOnce) {
    Page page;
    ComPtr<IDispatch> scene = page.Scene();
    ComPtr<IDispatch> keys = page.Named("KEYS");
    ComPtr<IDispatch> material = page.Named("M");
    ComPtr<IDispatch> transform = page.Named("T");
    // Takes source node, output field, target node and input field in the order addRoute expects,
    // and returns the raw code so that refusals can be compared.
    const auto add = [&](IDispatch* from, const char16_t* out, IDispatch* to, const char16_t* in, Variant& route) {
        return Call(scene.Get(), u"addRoute", {Of(from), Variant::FromText(out), Of(to), Variant::FromText(in)}, &route);
    };
    Variant route;
    // A field name the node does not have gives kNoRouteField, while an empty name is turned down
    // with kUnknownName.
    EXPECT_EQ(add(keys.Get(), u"nothing", material.Get(), u"transparency", route), SAIError::kNoRouteField);
    EXPECT_EQ(add(keys.Get(), u"", material.Get(), u"transparency", route), SAIError::kUnknownName);
    // The same output is routed successfully to the material below, so this refusal comes from the
    // pairing with `translation` and not from the source.
    EXPECT_EQ(add(keys.Get(), u"value_changed", transform.Get(), u"translation", route), SAIError::kRefused)
        << "fields of different types are not joined";
    auto stranger = MakeObject<PageListener>();
    EXPECT_EQ(add(stranger.Get(), u"value_changed", material.Get(), u"transparency", route), DISP_E_TYPEMISMATCH);
    // The target is given as set_transparency here, so the input form of the field name is
    // accepted too. The route is asserted because the deletions below need it.
    ASSERT_EQ(add(keys.Get(), u"value_changed", material.Get(), u"set_transparency", route), S_OK);
    ComPtr<IDispatch> made = ObjectOf(route);
    ASSERT_TRUE(made);
    ComPtr<IDispatch> routes = CallObject(scene.Get(), u"getRoutes");
    EXPECT_TRUE(routes);
    DispId id = 0;
    // Unlike the lists of components and root nodes, the routes object exists but does not know
    // `length`.
    const Bstr anything = u"length";
    EXPECT_EQ(routes->GetIDsOfNames(&anything, 1, &id), DISP_E_UNKNOWNNAME);

    // The page's reference keeps the route object alive after the first deletion, so the second
    // call passes a proper route object whose route no longer exists. That gives kNoEntry, whereas
    // an object of another kind gives a type mismatch.
    EXPECT_EQ(Call(scene.Get(), u"deleteRoute", {Of(made.Get())}), S_OK);
    EXPECT_EQ(Call(scene.Get(), u"deleteRoute", {Of(made.Get())}), SAIError::kNoEntry) << "the route is gone";
    EXPECT_EQ(Call(scene.Get(), u"deleteRoute", {Of(stranger.Get())}), DISP_E_TYPEMISMATCH);
}

TEST(SAISceneObject, DeclarationsAreFoundAgainOnEveryUse) {
    Page page;
    ComPtr<IDispatch> scene = page.Scene();
    ComPtr<IDispatch> ball = CallObject(scene.Get(), u"getProtoDeclaration", {Variant::FromText(u"Ball")});
    ASSERT_TRUE(ball);
    Variant none;
    // Far is declared as an extern proto, so the lookup of plain protos must not find it; the two
    // kinds are searched apart.
    EXPECT_EQ(Call(scene.Get(), u"getProtoDeclaration", {Variant::FromText(u"Far")}, &none), SAIError::kNoEntry);
    ComPtr<IDispatch> far = CallObject(scene.Get(), u"getExternProtoDeclaration", {Variant::FromText(u"Far")});
    ASSERT_TRUE(far);
    // The kind of the declaration object is checked as well: an extern declaration cannot be filed
    // under a plain proto name, but the extern call on the next line takes the same object.
    EXPECT_EQ(Call(scene.Get(), u"updateProtoDeclaration", {Variant::FromText(u"Far2"), Of(far.Get())}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(scene.Get(), u"updateExternProtoDeclaration", {Variant::FromText(u"Far2"), Of(far.Get())}), S_OK);
    EXPECT_TRUE(CallObject(scene.Get(), u"getExternProtoDeclaration", {Variant::FromText(u"Far2")}));

    // Updating under a new name moves the declaration. Ball2 can be instantiated afterwards, while
    // Ball is unknown to createProto.
    EXPECT_EQ(Call(scene.Get(), u"updateProtoDeclaration", {Variant::FromText(u"Ball2"), Of(ball.Get())}), S_OK);
    ComPtr<IDispatch> instance = CallObject(scene.Get(), u"createProto", {Variant::FromText(u"Ball2")});
    ASSERT_TRUE(instance);
    EXPECT_EQ(Call(scene.Get(), u"createProto", {Variant::FromText(u"Ball")}, &none), SAIError::kUnknownName);
    EXPECT_EQ(Call(scene.Get(), u"removeProtoDeclaration", {Variant::FromText(u"Ball2")}), S_OK);
    // The declaration is gone: the page's object no longer reaches it.
    EXPECT_EQ(Call(scene.Get(), u"updateProtoDeclaration", {Variant::FromText(u"Ball3"), Of(ball.Get())}), SAIError::kNoEntry);
    EXPECT_EQ(Call(scene.Get(), u"removeExternProtoDeclaration", {Variant::FromText(u"Far2")}), S_OK);
    // Removing Far2 is enough to lose the declaration `far` stands for, so nothing was left behind
    // under its first name Far.
    EXPECT_EQ(Call(scene.Get(), u"updateExternProtoDeclaration", {Variant::FromText(u"Far3"), Of(far.Get())}), SAIError::kNoEntry);
}

TEST(SAINodeObject, FieldsAndTheirDefinitions) {
    Page page;
    ComPtr<IDispatch> transform = page.Named("T");
    ComPtr<IDispatch> translation = CallObject(transform.Get(), u"getField", {Variant::FromText(u"translation")});
    Variant type, access;
    EXPECT_EQ(Call(translation.Get(), u"getType", {}, &type), S_OK);
    EXPECT_EQ(type.Integer(), 5);
    EXPECT_EQ(Call(translation.Get(), u"getAccessType", {}, &access), S_OK);
    EXPECT_EQ(access.Integer(), 3);
    Variant none;
    // Two failures a script can tell apart: a name T does not have gives kFailed, while
    // geoGridOrigin on GEO gives kNoEntry.
    EXPECT_EQ(Call(transform.Get(), u"getField", {Variant::FromText(u"nothing")}, &none), SAIError::kFailed);
    EXPECT_EQ(Call(page.Named("GEO").Get(), u"getField", {Variant::FromText(u"geoGridOrigin")}, &none), SAIError::kNoEntry);
    ComPtr<IDispatch> url = page.Field("LINK", "url");
    EXPECT_EQ(Call(url.Get(), u"getType", {}, &type), S_OK);
    EXPECT_EQ(type.Integer(), 45) << "an MFURL field gets a string list that keeps the field's own code";

    ComPtr<IDispatch> definitions = CallObject(transform.Get(), u"getFieldDefinitions");
    Variant size;
    EXPECT_EQ(Call(definitions.Get(), u"size", {}, &size), S_OK);
    // The `size` method and the `length` property must agree, since scripts may loop with either.
    EXPECT_EQ(size.Integer(), LengthOf(definitions.Get()));
    // Entry 3 is read below, so at least four definitions are needed.
    ASSERT_GT(size.Integer(), 3);
    ComPtr<IDispatch> third = CallObject(definitions.Get(), u"get1Value", {Variant::FromInt32(3)});
    Variant byNumber;
    // A decimal number used as a property name reaches the same entry as get1Value with that
    // number. The two results may be separate objects, so their names are compared and not their
    // pointers.
    EXPECT_EQ(Get(definitions.Get(), u"3", byNumber), S_OK);
    Variant name1, name2, dataType;
    Get(third.Get(), u"name", name1);
    Get(ObjectOf(byNumber).Get(), u"name", name2);
    EXPECT_EQ(name1.Text(), name2.Text());
    // Neither the list nor a definition can be written. The name is read again afterwards to show
    // that the refused put changed nothing.
    EXPECT_EQ(Put(definitions.Get(), u"3", Variant::FromInt32(1)), SAIError::kRefused);
    EXPECT_EQ(Put(third.Get(), u"name", Variant::FromText(u"other")), SAIError::kRefused);
    Get(third.Get(), u"name", name2);
    EXPECT_EQ(name1.Text(), name2.Text());
    // The size itself is the first index out of range: with four definitions, 0 to 3 are valid and
    // 4 is refused.
    EXPECT_EQ(Call(definitions.Get(), u"get1Value", {Variant::FromInt32(static_cast<int32_t>(size.Integer()))}, &none),
              DISP_E_BADINDEX);
    // A negative number is not treated as an index: it gives DISP_E_MEMBERNOTFOUND, not the
    // DISP_E_BADINDEX that get1Value returns past the end.
    EXPECT_EQ(Get(definitions.Get(), u"-1", none), DISP_E_MEMBERNOTFOUND);
}

TEST(SAINodeObject, FieldsAreProperties) {
    Page page;
    ComPtr<IDispatch> transform = page.Named("T");
    ComPtr<IDispatch> definitions = CallObject(transform.Get(), u"getFieldDefinitions");
    Variant first;
    ASSERT_EQ(Call(definitions.Get(), u"get1Value", {Variant::FromInt32(0)}, &first), S_OK);
    Variant firstName;
    Get(ObjectOf(first).Get(), u"name", firstName);
    DispId id = 0;
    // Asks with the name taken from the definitions list, which ties the id of the first field to
    // the list's order without naming a field here.
    ASSERT_EQ(transform->GetIDsOfNames(&firstName.Text(), 1, &id), S_OK);
    EXPECT_EQ(id, 10);
    // Field names must match in case, while the object's own methods are found in any case:
    // TRANSLATION is unknown, yet gettypename resolves to a fixed id.
    const Bstr shouting = u"TRANSLATION";
    EXPECT_EQ(transform->GetIDsOfNames(&shouting, 1, &id), DISP_E_UNKNOWNNAME);
    const Bstr member = u"gettypename";
    ASSERT_EQ(transform->GetIDsOfNames(&member, 1, &id), S_OK);
    EXPECT_EQ(id, 0x60020003);

    Variant translation;
    ASSERT_EQ(Get(transform.Get(), u"translation", translation), S_OK);
    Variant type;
    Call(ObjectOf(translation).Get(), u"getType", {}, &type);
    EXPECT_EQ(type.Integer(), 5);

    ComPtr<IDispatch> sensor = page.Named("TS");
    // An integer is converted for a boolean field: 0 reads back as VARIANT_FALSE, and 1 as
    // VARIANT_TRUE, which is -1 and not the 1 that was put.
    EXPECT_EQ(Put(sensor.Get(), u"loop", Variant::FromInt32(0)), S_OK);
    Variant loop;
    ASSERT_EQ(Get(sensor.Get(), u"loop", loop), S_OK);
    Variant value;
    Call(ObjectOf(loop).Get(), u"getValue", {}, &value);
    EXPECT_EQ(value.Integer(), VARIANT_FALSE);
    EXPECT_EQ(Put(sensor.Get(), u"loop", Variant::FromInt32(1)), S_OK);
    // `loop` was fetched before the second put and is not fetched again, so the new value shows
    // that the field object reads the live field.
    Call(ObjectOf(loop).Get(), u"getValue", {}, &value);
    EXPECT_EQ(value.Integer(), VARIANT_TRUE);
    // Text that cannot be read as a boolean is a type mismatch, but the text 0 is converted for
    // whichChoice on the next line.
    EXPECT_EQ(Put(sensor.Get(), u"loop", Variant::FromText(u"perhaps")), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Put(page.Named("SW").Get(), u"whichChoice", Variant::FromText(u"0")), S_OK);

    // An SFNode property reads as the node it holds; a node object is no value for it, a field is.
    ComPtr<IDispatch> shape = page.Named("S");
    Variant geometry;
    ASSERT_EQ(Get(shape.Get(), u"geometry", geometry), S_OK);
    EXPECT_EQ(TextOf(ObjectOf(geometry).Get(), u"getTypeName"), u"IndexedFaceSet");
    EXPECT_EQ(Put(shape.Get(), u"geometry", geometry), DISP_E_TYPEMISMATCH);
    ComPtr<IDispatch> appearance = page.Field("S", "appearance");
    // A field object is the accepted form of value, so this put gets past the type check that
    // stopped the node object and is refused for the node inside it.
    EXPECT_EQ(Put(shape.Get(), u"geometry", Of(appearance.Get())), SAIError::kRefused) << "an Appearance is no geometry";
    ComPtr<IDispatch> geometryField = page.Field("S", "geometry");
    // Puts the shape's present geometry back through its own field, so the form and the kind of
    // node are both right and the put succeeds.
    EXPECT_EQ(Put(shape.Get(), u"geometry", Of(geometryField.Get())), S_OK);

    // Checked calls: a property without its form, a put without a value, a get without a result.
    Variant plane;
    EXPECT_EQ(Get(page.Named("CLIP").Get(), u"plane", plane), DISP_E_MEMBERNOTFOUND);
    DispId loopId = 0;
    const Bstr loopName = u"loop";
    // The id is fetched by hand because the Put and Get helpers always supply a value or a result,
    // and these calls have to leave them out.
    ASSERT_EQ(sensor->GetIDsOfNames(&loopName, 1, &loopId), S_OK);
    EXPECT_EQ(sensor->Invoke(loopId, DISPATCH_PROPERTYPUT, DispParams{}, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(sensor->Invoke(loopId, DISPATCH_PROPERTYGET, DispParams{}, nullptr, nullptr), E_POINTER);
    // A result is supplied here, so what fails is the flag: a field's id answers to property get
    // and put, not to a method call.
    EXPECT_EQ(sensor->Invoke(loopId, DISPATCH_METHOD, DispParams{}, &value, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST(SAINodeObject, ObjectsKeptPastTheEngineRefuse) {
    ComPtr<IDispatch> node;
    ComPtr<IDispatch> field;
    {
        // The inner scope destroys the Page, and with it the engine, while the two pointers
        // declared outside keep their objects alive.
        Page page;
        node = page.Named("T");
        field = page.Field("T", "translation");
    }
    Variant value;
    // Both objects still accept the call and report kNoApplication, so a script holding on to them
    // gets an error code back.
    EXPECT_EQ(Call(node.Get(), u"getTypeName", {}, &value), SAIError::kNoApplication);
    EXPECT_EQ(Call(field.Get(), u"getValue", {}, &value), SAIError::kNoApplication);
    // Unbound objects made by class id call nothing.
    ComPtr<IDispatch> unbound = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAINode");
    // The codes tell the cases apart: kNoApplication for an object whose engine has gone, kFailed
    // for a node object never bound to a node, and kNoScene for an execution context without a
    // scene.
    EXPECT_EQ(Call(unbound.Get(), u"getTypeName", {}, &value), SAIError::kFailed);
    ComPtr<IDispatch> context = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIExecutionContext");
    EXPECT_EQ(Call(context.Get(), u"getRoutes", {}, &value), SAIError::kNoScene);
}

} // namespace
