#include "SAIPage.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "sai/SAIClassTable.h"
#include "services/Registry.h"
#include "services/support/LoopbackHttpServer.h"

namespace {

using namespace saitest;

TEST(SAIBrowserObject, AnswersNamesWithoutRegardToCaseAndReadsTheEngine) {
    Page page;
    ASSERT_TRUE(page.browser);
    Variant name;
    EXPECT_EQ(Call(page.browser.Get(), u"GETNAME", {}, &name), S_OK);
    EXPECT_EQ(name.Text(), u"Kelvra Player (64-bit)");
    Variant version;
    EXPECT_EQ(Call(page.browser.Get(), u"getVersion", {}, &version), S_OK);
    EXPECT_EQ(version.Text(), u"5.0.8 (r1406)");
    Variant rate;
    EXPECT_EQ(Call(page.browser.Get(), u"getCurrentFrameRate", {}, &rate), S_OK);
    EXPECT_EQ(rate.Type(), VT_R4);

    Variant size;
    EXPECT_EQ(Call(page.browser.Get(), u"getRenderingProperty", {Variant::FromText(u"MaxTextureSize")}, &size), S_OK);
    const Bstr text = size.Text();
    const size_t x = text.find(u'x');
    ASSERT_NE(x, Bstr::npos);
    EXPECT_EQ(text.substr(0, x), text.substr(x + 1));
    Variant unknown;
    EXPECT_EQ(Call(page.browser.Get(), u"getRenderingProperty", {Variant::FromText(u"Nothing")}, &unknown), S_OK);
    EXPECT_EQ(unknown.Text(), u"");

    EXPECT_EQ(Call(page.browser.Get(), u"println", {Variant::FromText(Bstr(u"from the page\0cut", 17))}), S_OK);
    EXPECT_NE(page.Registry()->TakeLogText().find("from the page\r\n"), std::string::npos);
    for (const char16_t* step : {u"nextViewpoint", u"previousViewpoint", u"firstViewpoint", u"lastViewpoint"})
        EXPECT_EQ(Call(page.browser.Get(), step), S_OK);
    DispId id = 0;
    const Bstr missing = u"noSuchMember";
    EXPECT_EQ(page.browser->GetIDsOfNames(&missing, 1, &id), DISP_E_UNKNOWNNAME);
}

TEST(SAIBrowserObject, ProfilesAndComponentsComeFromTheEngineTables) {
    Page page;
    ComPtr<IDispatch> profiles = CallObject(page.browser.Get(), u"getSupportedProfiles");
    Variant length;
    ASSERT_EQ(Get(profiles.Get(), u"length", length), S_OK);
    ASSERT_GT(length.Integer(), 0);
    ComPtr<IDispatch> first = CallObject(profiles.Get(), u"get1Value", {Variant::FromInt32(0)});
    Variant level, name, title;
    EXPECT_EQ(Get(first.Get(), u"level", level), S_OK);
    EXPECT_EQ(level.Integer(), 3);
    EXPECT_EQ(Get(first.Get(), u"name", name), S_OK);
    EXPECT_EQ(Get(first.Get(), u"title", title), S_OK);
    EXPECT_EQ(name.Text(), title.Text());
    // Indices outside the list are refused rather than read.
    Variant outside;
    EXPECT_EQ(Call(profiles.Get(), u"get1Value", {Variant::FromInt32(static_cast<int32_t>(length.Integer()))}, &outside),
              DISP_E_BADINDEX);
    EXPECT_EQ(Call(profiles.Get(), u"get1Value", {Variant::FromInt32(-1)}, &outside), DISP_E_BADINDEX);
    // Each call makes a fresh list with its own entries.
    ComPtr<IDispatch> again = CallObject(page.browser.Get(), u"getSupportedProfiles");
    EXPECT_NE(again.Get(), profiles.Get());
    EXPECT_NE(CallObject(again.Get(), u"get1Value", {Variant::FromInt32(0)}).Get(), first.Get());

    Variant core;
    EXPECT_EQ(Call(page.browser.Get(), u"getProfile", {Variant::FromText(u"Core")}, &core), S_OK);
    ASSERT_TRUE(ObjectOf(core));
    Variant lower;
    EXPECT_EQ(Call(page.browser.Get(), u"getProfile", {Variant::FromText(u"core")}, &lower), SAIError::kNoEntry);
    EXPECT_FALSE(ObjectOf(lower));
    EXPECT_TRUE(Failed(SAIError::kNoEntry)) << "a missing entry is a failed call for the page";

    ComPtr<IDispatch> components = CallObject(page.browser.Get(), u"getSupportedComponents");
    ASSERT_EQ(Get(components.Get(), u"length", length), S_OK);
    EXPECT_GT(length.Integer(), 0);
    Variant none;
    EXPECT_EQ(Call(page.browser.Get(), u"getComponent", {Variant::FromText(u"")}, &none), SAIError::kNoEntry);
    Variant geometry;
    EXPECT_EQ(Call(page.browser.Get(), u"getComponent", {Variant::FromText(u"Geometry3D")}, &geometry), S_OK);
    // A list a page creates by its class id is filled as well.
    ComPtr<IDispatch> created = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIProfileInfoArray");
    ASSERT_EQ(Get(created.Get(), u"length", length), S_OK);
    EXPECT_GT(length.Integer(), 0);
}

// Text that does not parse fails the call; a URL that does not load gives no scene and no failure.
TEST(SAIBrowserObject, ScenesFromTextFailWhenTheTextDoesNotParse) {
    Page page;
    Variant scene;
    EXPECT_EQ(Call(page.browser.Get(), u"createX3DFromString", {Variant::FromText(u"this is { not a scene")}, &scene),
              SAIError::kNotLoaded);
    EXPECT_FALSE(ObjectOf(scene));
    page.Registry()->TakeLogText();
    EXPECT_EQ(Call(page.browser.Get(), u"createX3DFromString", {Variant::FromText(u"#VRML V2.0 utf8\nDEF B Group {}")}, &scene),
              S_OK);
    ASSERT_TRUE(ObjectOf(scene));
    Variant url;
    EXPECT_EQ(Call(page.browser.Get(), u"createX3DFromURL", {Variant::FromText(u"no-such-world.wrl")}, &url), S_OK);
    EXPECT_FALSE(ObjectOf(url));
    const std::string log = page.Registry()->TakeLogText();
    EXPECT_NE(log.find("http://example.org/pages/no-such-world.wrl"), std::string::npos)
        << "a relative URL is resolved against the page: " << log;
}

// The page is at http://example.org/pages/page.html: what the engine is asked to load shows in its log.
// A local file is named by its reader, which is given one that does not read.
TEST(SAIBrowserObject, SceneUrlsResolveAgainstThePageAddress) {
    const std::string local = "/tmp/kelvra-none-" + std::to_string(::getpid()) + ".wrl";
    std::ofstream(local) << "#VRML V2.0 utf8\nGroup {";
    const std::u16string localUrl = u"file://" + std::u16string(local.begin(), local.end());
    struct Case {
        std::u16string url;
        std::string asked;
    };
    const Case cases[] = {
        {u"sub/none.wrl", "http://example.org/pages/sub/none.wrl"},
        {u"/top/none.wrl", "http://example.org/top/none.wrl"},
        {u"//example.org/other/none.wrl", "http://example.org/other/none.wrl"},
        {localUrl, local},
    };
    Page page;
    for (const Case& c : cases) {
        page.Registry()->TakeLogText();
        Variant scene;
        EXPECT_EQ(Call(page.browser.Get(), u"createX3DFromURL", {Variant::FromText(c.url)}, &scene), S_OK);
        EXPECT_FALSE(ObjectOf(scene));
        const std::string log = page.Registry()->TakeLogText();
        EXPECT_NE(log.find(c.asked), std::string::npos) << c.asked << " in " << log;
        EXPECT_EQ(log.find("Unable to parse"), std::string::npos) << "the readers alone report: " << log;
    }
    std::remove(local.c_str());
}

// The frames wait for the page's call: a server that sends slowly, though never too slowly to end on its own,
// holds it only as long as a script may run, and the log says so.
TEST(SAIBrowserObject, ASceneUrlIsWaitedForNoLongerThanAScriptMayRun) {
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response drip{200, "#VRML V2.0 utf8\n#" + std::string(2000, 'x') + "\n", {}};
    drip.dripBytes = 40;
    drip.pauseMs = 500;
    server.Route("/drip.wrl", drip);
    Page page;
    page.Registry()->SetSetting("config/script/maxRunMilliseconds", 2000);
    page.Registry()->TakeLogText();
    const std::string url = server.Url("/drip.wrl");
    const auto started = std::chrono::steady_clock::now();
    Variant scene;
    EXPECT_EQ(Call(page.browser.Get(), u"createX3DFromURL", {Variant::FromText(Text(url.c_str()))}, &scene), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
    EXPECT_FALSE(ObjectOf(scene));
    const std::string log = page.Registry()->TakeLogText();
    EXPECT_NE(log.find(url + " unavailable: the call's time limit of 2 seconds ran out while it was downloading; "
                             "the download was stopped"),
              std::string::npos)
        << log;
}

TEST(SAIBrowserObject, HiddenLoadUrlTakesOnlyListsOfTexts) {
    Page page;
    IDispatch* browser = page.browser.Get();
    DispId id = 0;
    const Bstr exact = u"loadURL";
    ASSERT_EQ(browser->GetIDsOfNames(&exact, 1, &id), S_OK);
    EXPECT_EQ(id, 17);
    const Bstr other = u"loadurl";
    EXPECT_EQ(browser->GetIDsOfNames(&other, 1, &id), DISP_E_UNKNOWNNAME);

    const Variant numbers = ArrayOf(VT_VARIANT, {Variant::FromInt32(3)});
    const Variant texts = ArrayOf(VT_VARIANT, {Variant::FromText(u"a.wrl")});
    const Variant floats = ArrayOf(VT_R4, {Variant::FromFloat(1)});
    DispParams call;
    call.arguments = {numbers};
    EXPECT_EQ(browser->Invoke(17, DISPATCH_METHOD, call, nullptr, nullptr), DISP_E_TYPEMISMATCH);
    call.arguments = {floats};
    EXPECT_EQ(browser->Invoke(17, DISPATCH_METHOD, call, nullptr, nullptr), E_INVALIDARG);
    call.arguments = {texts, texts, texts};
    EXPECT_EQ(browser->Invoke(17, DISPATCH_METHOD, call, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    call.arguments = {texts};
    EXPECT_EQ(browser->Invoke(17, DISPATCH_PROPERTYGET, call, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    call.arguments = {Variant::FromInt32(1)};
    EXPECT_EQ(browser->Invoke(17, DISPATCH_METHOD, call, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    call.arguments = {texts, ArrayOf(VT_BSTR, {Variant::FromText(u"target=_top")})};
    EXPECT_EQ(browser->Invoke(17, DISPATCH_METHOD, call, nullptr, nullptr), S_OK);
}

TEST(SAIBrowserObject, BrowserListenersHearWorldChangesUntilRemoved) {
    Page page;
    auto listener = MakeObject<PageListener>(std::vector<std::u16string>{u"browserChanged"});
    EXPECT_EQ(Call(page.browser.Get(), u"addBrowserListener", {Variant::FromObject(VT_DISPATCH, listener.Get())}), S_OK);
    EXPECT_EQ(Call(page.browser.Get(), u"addBrowserListener", {Variant::FromInt32(4)}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Call(page.browser.Get(), u"replaceWorld", {Variant()}), S_OK);
    ASSERT_EQ(listener->calls.size(), 1u);
    EXPECT_EQ(listener->calls[0].id, 7);
    ASSERT_EQ(listener->calls[0].arguments.size(), 1u);
    EXPECT_EQ(listener->calls[0].arguments[0].Type(), VT_INT);
    EXPECT_EQ(listener->calls[0].arguments[0].Integer(), 0);
    // A foreign object, a number or a text names no scene: the current world is installed again.
    auto stranger = MakeObject<PageListener>();
    for (const Variant& other : {Variant::FromObject(VT_DISPATCH, stranger.Get()), Variant::FromInt32(3),
                                 Variant::FromText(u"world.wrl")})
        EXPECT_EQ(Call(page.browser.Get(), u"replaceWorld", {other}), S_OK);
    EXPECT_EQ(listener->calls.size(), 4u);
    EXPECT_EQ(Call(page.browser.Get(), u"removeBrowserListener", {Variant::FromObject(VT_DISPATCH, listener.Get())}), S_OK);
    EXPECT_EQ(Call(page.browser.Get(), u"replaceWorld", {Variant()}), S_OK);
    EXPECT_EQ(listener->calls.size(), 4u);
}

TEST(SAIBrowserObject, ObjectsWithoutALiveEngineCallNothing) {
    ComPtr<IDispatch> unlinked = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIBrowser");
    ASSERT_TRUE(unlinked);
    Variant name;
    EXPECT_EQ(Call(unlinked.Get(), u"getName", {}, &name), SAIError::kNoApplication);

    ComPtr<IDispatch> kept;
    {
        Page page;
        kept = page.browser;
        EXPECT_EQ(Call(kept.Get(), u"getName", {}, &name), S_OK);
    }
    // The engine is gone: the object the page kept refuses instead of using it.
    EXPECT_EQ(Call(kept.Get(), u"getName", {}, &name), SAIError::kNoApplication);
    EXPECT_EQ(Call(kept.Get(), u"nextViewpoint"), SAIError::kNoApplication);
}

TEST(SAIClassTable, IdentitiesAndProgIds) {
    size_t count = 0;
    control::sai::SAIClasses(count);
    EXPECT_EQ(count, 62u);
    EXPECT_TRUE(control::sai::CreateSAIObjectByProgId("KelvraProX.SAIMFImage.1"));
    EXPECT_TRUE(control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIExternProtoDeclarati.1"));
    EXPECT_TRUE(control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIExternProtoDeclaration"));
    EXPECT_FALSE(control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIMFImage.1"));
    EXPECT_FALSE(control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIExternProtoDeclaration.1"));

    // MFDouble answers its own interface but not the generic multiple-value one; the generic field
    // class does not answer IDispatch by its id.
    ComPtr<IDispatch> mfDouble = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIMFDouble");
    ASSERT_TRUE(mfDouble);
    void* found = nullptr;
    EXPECT_EQ(mfDouble->QueryInterface(control::sai::SAIClassNamed("X3DMField").iid, &found), E_NOINTERFACE);
    ASSERT_EQ(mfDouble->QueryInterface(control::sai::SAIClassNamed("X3DMFDouble").iid, &found), S_OK);
    static_cast<IUnknown*>(found)->Release();
    ComPtr<IDispatch> field = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->QueryInterface(IID_IDispatch, &found), E_NOINTERFACE);
    ComPtr<IDispatch> externProto = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIExternProtoDeclaration");
    ASSERT_EQ(externProto->QueryInterface(control::sai::SAIClassNamed("X3DProtoDeclaration").iid, &found), S_OK);
    static_cast<IUnknown*>(found)->Release();
    ComPtr<IDispatch> proto = control::sai::CreateSAIObjectByProgId("KelvraPlayerX.SAIProtoDeclaration");
    EXPECT_EQ(proto->QueryInterface(control::sai::SAIClassNamed("X3DExternProtoDeclaration").iid, &found), E_NOINTERFACE);
}

// Every object describes its default interface, one description per class.
TEST(SAIObjects, DescribeTheirDefaultInterface) {
    size_t count = 0;
    const control::sai::SAIClass* classes = control::sai::SAIClasses(count);
    for (size_t i = 0; i < count; ++i) {
        ComPtr<IDispatch> object = control::sai::CreateSAIObject(classes[i].clsid);
        ASSERT_TRUE(object) << classes[i].coclass;
        uint32_t infos = 0;
        EXPECT_EQ(object->GetTypeInfoCount(nullptr), E_POINTER);
        EXPECT_EQ(object->GetTypeInfoCount(&infos), S_OK);
        EXPECT_EQ(infos, 1u);
        com::ITypeInfo* info = nullptr;
        EXPECT_EQ(object->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
        EXPECT_EQ(info, nullptr);
        EXPECT_EQ(object->GetTypeInfo(0, 0, nullptr), E_POINTER);
        ASSERT_EQ(object->GetTypeInfo(0, 0x409, &info), S_OK);
        ComPtr<com::ITypeInfo> held = ComPtr<com::ITypeInfo>::Adopt(info);
        com::Guid iid{};
        com::Bstr name;
        EXPECT_EQ(held->GetGuid(iid), S_OK);
        EXPECT_EQ(held->GetName(name), S_OK);
        EXPECT_TRUE(iid == classes[i].iid) << classes[i].coclass;
        EXPECT_EQ(name, std::u16string(classes[i].interfaceName, classes[i].interfaceName + std::strlen(classes[i].interfaceName)));
        com::ITypeInfo* again = nullptr;
        ASSERT_EQ(control::sai::CreateSAIObject(classes[i].clsid)->GetTypeInfo(0, 0, &again), S_OK);
        EXPECT_EQ(again, info) << "one description per class";
        again->Release();
    }
}

} // namespace
