#include "ContainerHost.h"
#include "ControlDialogs.h"
#include "EngineBinding.h"
#include "KelvraActiveXPlugin.h"
#include "KelvraXCtrl.h"
#include "PageAddress.h"
#include "PropertyPage.h"
#include "sai/SAIClassTable.h"

#include "services/util/KeyStore.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace container;
using control::IEmbeddedControl;
namespace message = control::message;

// Points the per-user folders at a fresh folder for one test and back afterwards.
class UserFolders {
public:
    UserFolders() : m_root(std::filesystem::temp_directory_path() / ("kelvra-control-" + std::to_string(getpid()) + "-" +
                                                                       std::to_string(++s_count))) {
        std::filesystem::create_directories(m_root);
        Set("XDG_CONFIG_HOME", (m_root / "config").string());
        Set("XDG_DATA_HOME", (m_root / "data").string());
    }
    // An unset variable goes back to empty, which reads as unset: the environment's list keeps its size,
    // so the engine's threads of earlier tests can go on reading it.
    ~UserFolders() {
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.has_value() ? value->c_str() : "", 1);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& Root() const { return m_root; }

private:
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old && *old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    static inline int s_count = 0;
    // Both variables exist from before the first thread: later changes replace their values in place.
    static inline const bool s_variablesExist = [] {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            if (!std::getenv(name))
                setenv(name, "", 1);
        return true;
    }();
    std::filesystem::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

std::unique_ptr<ControlLibrary> OpenControlLibrary() {
    std::string error;
    auto library = ControlLibrary::Open(control::EngineBinding::ControlFolder() + "/libKelvraEngineX.so", error);
    EXPECT_TRUE(library) << error;
    return library;
}

TEST(ControlPage, TheWorldIsResolvedAgainstThePagesFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://host/dir/page.html", "http://host/dir"},
        {"http://host/dir/page.html?x=1#top", "http://host/dir"},
        {"http://host", "http://host/"},
        {"http://host/page.html", "http://host/"},
        {"file:///home/user/pages/page.html", "/home/user/pages"},
        {"file://localhost/home/user/page.html", "/home/user"},
        {"/srv/www/page.html", "/srv/www"},
        {"", ""},
    };
    for (const auto& [page, folder] : cases)
        EXPECT_EQ(control::PageDirectoryOf(page), folder) << page;
    // Kept whole: no cut at 255 characters, nothing lost of a character beyond Latin-1.
    const std::string longFolder = "http://host/" + std::string(300, 'd') + "/\xC4\x80\xE2\x82\xAC";
    EXPECT_EQ(control::PageDirectoryOf(longFolder + "/page.html"), longFolder);
}

TEST(ControlPage, OnlyWebFtpAndMailAddressesGoToTheDesktop) {
    const std::pair<const char*, bool> cases[] = {
        {"http://example.com/", true}, {"HTTPS://example.com/a.wrl", true}, {"ftp://example.com/f", true},
        {"mailto:someone@example.com", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"smb://server/share", false}, {"/usr/bin/xterm", false}, {"http:", false}, {"mailto:", false},
        {"http//example.com", false}, {"", false},
    };
    for (const auto& [url, navigable] : cases)
        EXPECT_EQ(control::IsSystemNavigable(url), navigable) << url;
}

std::vector<std::string> g_opened;
bool RecordOpened(const std::string& url) {
    g_opened.push_back(url);
    return true;
}

TEST(ControlPage, ALinkThePageRefusesFallsBackToTheDesktopForSafeSchemesOnly) {
    g_opened.clear();
    control::KelvraActiveXPlugin::SetSystemOpener(&RecordOpened);
    com::ComPtr<control::KelvraXCtrl> control = com::MakeObject<control::KelvraXCtrl>();
    com::ComPtr<Site> site = com::MakeObject<Site>();
    control->SetClientSite(site.Get());
    {
        control::KelvraActiveXPlugin plugin(*control.Get());
        EXPECT_TRUE(plugin.Navigate("http://example.com/a.wrl", "_blank"));
        EXPECT_TRUE(g_opened.empty()) << "the page followed the link itself";
        site->followsLinks = false;
        EXPECT_TRUE(plugin.Navigate("https://example.com/b.wrl", "frame"));
        EXPECT_FALSE(plugin.Navigate("file:///home/user/.bashrc", ""));
        EXPECT_FALSE(plugin.Navigate("smb://server/share", ""));
        EXPECT_FALSE(plugin.OpenScriptUrl("javascript:alert(1)"));
    }
    control::KelvraActiveXPlugin::SetSystemOpener(nullptr);
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://example.com/b.wrl"});
    ASSERT_EQ(site->navigations.size(), 4u);
    EXPECT_EQ(site->navigations[0], std::make_pair(std::string("http://example.com/a.wrl"), std::string("_blank")));
    EXPECT_EQ(site->navigations[1].second, "frame");
}

TEST(ControlProperties, TheWorldToOpenComesFromUrlThenUrlThenSrc) {
    struct Case {
        std::vector<std::pair<Bstr, Bstr>> params;
        std::string open;
        Bstr url;
    };
    const Case cases[] = {
        {{{u"Url", u"a.wrl"}, {u"URL", u"b.wrl"}, {u"SRC", u"c.wrl"}}, "a.wrl", u"a.wrl"},
        {{{u"Url", u""}, {u"URL", u"b.wrl"}, {u"SRC", u"c.wrl"}}, "b.wrl", u""},
        {{{u"SRC", u"c+d%20e.wrl"}}, "c+d%20e.wrl", u""},
        {{}, "", u""},
    };
    for (const Case& c : cases) {
        com::ComPtr<control::KelvraXCtrl> control = com::MakeObject<control::KelvraXCtrl>();
        com::ComPtr<Site> site = com::MakeObject<Site>();
        site->pageUrl = u"http://host/pages/\u0100/page.html";
        control->SetClientSite(site.Get());
        com::ComPtr<PropertyBag> bag = com::MakeObject<PropertyBag>();
        for (const auto& [name, value] : c.params)
            bag->values[name] = com::Variant::FromText(value);
        ASSERT_EQ(control->Load(bag.Get()), com::S_OK);
        EXPECT_EQ(control->GetOpenUrl(), c.open);
        EXPECT_EQ(control->GetUrl(), c.url);
        // The page's address whole, U+0100 included.
        EXPECT_EQ(control->GetPageUrl(), "http://host/pages/\xC4\x80/page.html");
        EXPECT_EQ(control->GetOpenBase(), "http://host/pages/\xC4\x80");
    }
}

TEST(ControlProperties, SavingWritesVersionPortAndUrl) {
    com::ComPtr<control::KelvraXCtrl> control = com::MakeObject<control::KelvraXCtrl>();
    com::ComPtr<PropertyBag> bag = com::MakeObject<PropertyBag>();
    bag->values[u"Port"] = com::Variant::FromText(u"4848");
    ASSERT_EQ(control->Load(bag.Get()), com::S_OK);
    EXPECT_EQ(control->GetPort(), 4848);
    com::ComPtr<PropertyBag> saved = com::MakeObject<PropertyBag>();
    ASSERT_EQ(control->Save(saved.Get()), com::S_OK);
    EXPECT_EQ(saved->values[u"_Version"].Integer(), 0x00050008);
    EXPECT_EQ(saved->values[u"Port"].Integer(), 4848);
    EXPECT_EQ(saved->values[u"Url"].Text(), u"");
    EXPECT_TRUE(saved->values.count(u"URL") && saved->values.count(u"SRC")) << "an empty Url writes its other names";
    control->InitNew();
    EXPECT_EQ(control->GetPort(), 0);
}

TEST(ControlDispatch, PageScriptsReachTheMembersByName) {
    UserFolders folders;
    auto library = OpenControlLibrary();
    ASSERT_TRUE(library);
    com::ComPtr<IEmbeddedControl> control;
    ASSERT_EQ(library->CreateControl(control), com::S_OK);
    EXPECT_EQ(library->CanUnloadNow(), com::S_FALSE) << "a control is alive";
    control->InitNew();

    EXPECT_EQ(PutProperty(control.Get(), u"url", com::Variant::FromText(u"world.wrl")), com::S_OK);
    com::Variant value;
    ASSERT_EQ(GetProperty(control.Get(), u"URL", value), com::S_OK);
    EXPECT_EQ(value.Text(), u"world.wrl");
    EXPECT_EQ(PutProperty(control.Get(), u"Port", com::Variant::FromText(u"5000")), com::S_OK);
    ASSERT_EQ(GetProperty(control.Get(), u"Port", value), com::S_OK);
    EXPECT_EQ(value.Integer(), 5000);
    // No window, no engine yet: a browser object bound to no engine, which answers nothing.
    ASSERT_EQ(CallMember(control.Get(), u"getBrowser", com::DISPATCH_METHOD, {}, &value), com::S_OK);
    EXPECT_EQ(value.Type(), com::VT_UNKNOWN);
    ASSERT_NE(value.Object(), nullptr);
    {
        void* found = nullptr;
        ASSERT_EQ(value.Object()->QueryInterface(com::IID_IDispatch, &found), com::S_OK);
        auto browser = com::ComPtr<com::IDispatch>::Adopt(static_cast<com::IDispatch*>(found));
        com::Variant name;
        EXPECT_NE(CallMember(browser.Get(), u"getName", com::DISPATCH_METHOD, {}, &name), com::S_OK);
    }
    value = com::Variant();
    // The external Java link stays shut for a page while the user's settings do not allow it.
    ASSERT_EQ(CallMember(control.Get(), u"initJava", com::DISPATCH_METHOD, {com::Variant::FromInt32(5001)}, &value), com::S_OK);
    EXPECT_EQ(value.Type(), com::VT_BOOL);
    EXPECT_EQ(value.Integer(), 0);
    EXPECT_FALSE(control::KelvraXCtrl::IsJavaLinkAllowed());
    EXPECT_EQ(CallMember(control.Get(), u"initJava", com::DISPATCH_METHOD, {}, &value), com::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(CallMember(control.Get(), u"noSuchMember", com::DISPATCH_METHOD, {}, &value), com::DISP_E_UNKNOWNNAME);

    // Keys that would scroll the page go to the engine instead.
    for (uintptr_t key = 0x21; key <= 0x28; ++key)
        EXPECT_TRUE(control->PreTranslateMessage(message::kKeyDown, key, 0)) << key;
    EXPECT_FALSE(control->PreTranslateMessage(message::kKeyDown, 0x20, 0));
    EXPECT_FALSE(control->PreTranslateMessage(message::kKeyDown, 0x29, 0));
    EXPECT_FALSE(control->PreTranslateMessage(message::kMouseMove, 0x21, 0));
    control.Reset();
    EXPECT_EQ(library->CanUnloadNow(), com::S_OK);
    void* object = nullptr;
    EXPECT_EQ(library->CreateObject(com::Guid{0x12345678u, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, control::IID_IEmbeddedControl, &object),
              control::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
}

// The scene-access classes are served by class id, each from one class object kept by the library.
TEST(ControlDispatch, SceneAccessClassesComeFromCachedClassObjects) {
    auto library = OpenControlLibrary();
    ASSERT_TRUE(library);
    size_t count = 0;
    const control::sai::SAIClass* classes = control::sai::SAIClasses(count);
    ASSERT_EQ(count, 62u);
    for (size_t i = 0; i < count; ++i) {
        void* first = nullptr;
        void* second = nullptr;
        ASSERT_EQ(library->GetClassObject(classes[i].clsid, control::IID_IClassFactory, &first), com::S_OK)
            << classes[i].coclass;
        ASSERT_EQ(library->GetClassObject(classes[i].clsid, control::IID_IClassFactory, &second), com::S_OK);
        EXPECT_EQ(first, second) << classes[i].coclass;
        static_cast<control::IClassFactory*>(first)->Release();
        static_cast<control::IClassFactory*>(second)->Release();
        const HRESULT unloadBefore = library->CanUnloadNow();
        void* object = nullptr;
        ASSERT_EQ(library->CreateObject(classes[i].clsid, com::IID_IUnknown, &object), com::S_OK) << classes[i].coclass;
        EXPECT_EQ(library->CanUnloadNow(), com::S_FALSE) << classes[i].coclass << " keeps the library loaded";
        static_cast<com::IUnknown*>(object)->Release();
        EXPECT_EQ(library->CanUnloadNow(), unloadBefore) << classes[i].coclass;
    }
    // So are the control's and the property page's.
    for (const control::Guid& clsid : {control::CLSID_KelvraX, control::CLSID_KelvraXPropPage}) {
        void* first = nullptr;
        void* second = nullptr;
        ASSERT_EQ(library->GetClassObject(clsid, control::IID_IClassFactory, &first), com::S_OK);
        ASSERT_EQ(library->GetClassObject(clsid, control::IID_IClassFactory, &second), com::S_OK);
        EXPECT_EQ(first, second);
        static_cast<control::IClassFactory*>(first)->Release();
        static_cast<control::IClassFactory*>(second)->Release();
    }
    void* object = nullptr;
    EXPECT_EQ(library->GetClassObject(classes[0].clsid, control::IID_IClassFactory, nullptr), com::E_POINTER);
    EXPECT_EQ(library->GetClassObject(classes[0].clsid, control::IID_IEmbeddedControl, &object), com::E_NOINTERFACE);
}

// An outer object that records what its parts ask of it.
class OuterObject final : public com::IUnknown {
public:
    HRESULT QueryInterface(const com::Guid& iid, void** object) override {
        asked.push_back(iid);
        *object = nullptr;
        return com::E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override { return --references; }
    uint32_t references = 1;
    std::vector<com::Guid> asked;
};

// A scene-access object made part of an outer object answers IUnknown itself and passes everything else on.
TEST(ControlDispatch, SceneAccessObjectsCanBeAggregated) {
    auto library = OpenControlLibrary();
    ASSERT_TRUE(library);
    size_t count = 0;
    const control::sai::SAIClass& browserClass = control::sai::SAIClasses(count)[0];
    void* found = nullptr;
    ASSERT_EQ(library->GetClassObject(browserClass.clsid, control::IID_IClassFactory, &found), com::S_OK);
    auto factory = com::ComPtr<control::IClassFactory>::Adopt(static_cast<control::IClassFactory*>(found));
    OuterObject outer;
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(&outer, com::IID_IDispatch, &object), control::CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(&outer, com::IID_IUnknown, &object), com::S_OK);
    auto* inner = static_cast<com::IUnknown*>(object);
    void* dispatch = nullptr;
    ASSERT_EQ(inner->QueryInterface(com::IID_IDispatch, &dispatch), com::S_OK);
    EXPECT_EQ(outer.references, 2u) << "the interface's reference is the outer object's";
    void* unknown = nullptr;
    EXPECT_EQ(static_cast<com::IDispatch*>(dispatch)->QueryInterface(com::IID_IUnknown, &unknown), com::E_NOINTERFACE);
    ASSERT_EQ(outer.asked.size(), 1u);
    EXPECT_TRUE(outer.asked[0] == com::IID_IUnknown);
    uint32_t infos = 0;
    EXPECT_EQ(static_cast<com::IDispatch*>(dispatch)->GetTypeInfoCount(&infos), com::S_OK);
    static_cast<com::IDispatch*>(dispatch)->Release();
    EXPECT_EQ(outer.references, 1u);
    void* self = nullptr;
    ASSERT_EQ(inner->QueryInterface(com::IID_IUnknown, &self), com::S_OK);
    EXPECT_EQ(self, object);
    inner->Release();
    EXPECT_EQ(inner->Release(), 0u);
}

TEST(ControlDrawing, APlaceholderShowsTheUrlOnGrey) {
    com::ComPtr<control::KelvraXCtrl> control = com::MakeObject<control::KelvraXCtrl>();
    control->SetUrl(u"world.wrl");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 60);
    cairo_t* cairo = cairo_create(surface);
    ASSERT_EQ(control->Draw(cairo, 0, 0, 300, 60), com::S_OK);
    cairo_surface_flush(surface);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    EXPECT_EQ(pixels[2 * stride + 2] & 0xFFFFFF, 0x969696u);
    EXPECT_EQ(pixels[55 * stride + 295] & 0xFFFFFF, 0x969696u);
    int dark = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 290; ++x)
            dark += (pixels[y * stride + x] & 0xFF) < 0x40;
    EXPECT_GT(dark, 100) << "the text is drawn from (10, 10)";
    int above = 0;
    for (int x = 0; x < 300; ++x)
        above += (pixels[5 * stride + x] & 0xFFFFFF) != 0x969696u;
    EXPECT_EQ(above, 0) << "nothing above the text's top";
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    EXPECT_EQ(control->Draw(nullptr, 0, 0, 1, 1), com::E_POINTER);
}

TEST(ControlDialogs, TheAboutBoxSaysWhatItIs) {
    if (!gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "no display";
    static std::string title;
    static std::string text;
    title.clear();
    text.clear();
    g_timeout_add(50, [](gpointer) -> gboolean {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data)))
                continue;
            title = gtk_window_get_title(GTK_WINDOW(item->data));
            gchar* shown = nullptr;
            g_object_get(item->data, "text", &shown, nullptr);
            text = shown ? shown : "";
            g_free(shown);
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
        }
        g_list_free(windows);
        return title.empty() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }, nullptr);
    com::ComPtr<control::KelvraXCtrl> control = com::MakeObject<control::KelvraXCtrl>();
    ASSERT_EQ(CallMember(static_cast<com::IDispatch*>(control.Get()), u"AboutBox", com::DISPATCH_METHOD, {}), com::S_OK);
    EXPECT_EQ(title, "About Kelvra Control");
    EXPECT_EQ(text, "Kelvra Control, Version 1.0");
}

// A control made by the container's library, for the page of the control tests, and the window it will show
// in; skipped without a display.
class ControlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library);
        if (!window.Create(160, 120))
            GTEST_SKIP() << "no display";
        ASSERT_EQ(library->CreateControl(control), com::S_OK);
    }
    // The control's own property bag names `source`; then the window is created.
    HRESULT Open(const Bstr& source) {
        site->pageUrl = Widen("file://" + std::string(KELVRA_TEST_DATA_DIR) + "/control/page.html");
        control->SetClientSite(site.Get());
        com::ComPtr<PropertyBag> bag = com::MakeObject<PropertyBag>();
        bag->values[u"SRC"] = com::Variant::FromText(source);
        const HRESULT loaded = control->Load(bag.Get());
        return com::Failed(loaded) ? loaded : control->CreateInWindow(window.Id(), window.Width(), window.Height());
    }

    UserFolders folders;
    std::unique_ptr<ControlLibrary> library = OpenControlLibrary();
    HostWindow window;
    com::ComPtr<IEmbeddedControl> control;
    com::ComPtr<Site> site = com::MakeObject<Site>();
};

// The whole road: the container makes the control in its window, the page names a world relative to
// itself, the engine draws it there, and a click on its link reaches the page.
TEST_F(ControlWindow, AWorldLoadsIntoTheControlsWindowAndItsLinksReachThePage) {
    // A '+' in the address is a plus: the file is "anchor+box.wrl".
    ASSERT_EQ(Open(u"anchor+box.wrl"), com::S_OK);
    ASSERT_EQ(site->timers.count(1), 1u) << "the engine asked for its frame timer";
    EXPECT_GT(site->timers[1], 0u);

    const bool drawn = window.PumpUntil(*control.Get(), *site.Get(), std::chrono::seconds(60), [&] {
        return window.ReadPixel(80, 60) == 0xFF0000 && window.ReadPixel(3, 3) == 0x0000FF;
    });
    EXPECT_TRUE(drawn) << "middle " << std::hex << window.ReadPixel(80, 60) << ", corner " << window.ReadPixel(3, 3);

    // The link's description shows in the page's status bar while the pointer is over it.
    window.Click(*control.Get(), *site.Get(), 80, 60);
    EXPECT_NE(std::find(site->statusTexts.begin(), site->statusTexts.end(), "The same world again"), site->statusTexts.end());
    window.PumpUntil(*control.Get(), *site.Get(), std::chrono::seconds(10), [&] { return !site->navigations.empty(); });
    ASSERT_EQ(site->navigations.size(), 1u);
    EXPECT_EQ(site->navigations[0].first, std::string(KELVRA_TEST_DATA_DIR) + "/control/anchor+box.wrl");
    EXPECT_EQ(site->navigations[0].second, "_blank");

    // The page's scripts reach the scene through a new browser object on every call.
    com::Variant first;
    com::Variant second;
    ASSERT_EQ(CallMember(control.Get(), u"getBrowser", com::DISPATCH_METHOD, {}, &first), com::S_OK);
    ASSERT_EQ(CallMember(control.Get(), u"getBrowser", com::DISPATCH_METHOD, {}, &second), com::S_OK);
    ASSERT_NE(first.Object(), nullptr);
    EXPECT_NE(first.Object(), second.Object());
    com::Variant name;
    EXPECT_EQ(CallMember(first.Object(), u"getName", com::DISPATCH_METHOD, {}, &name), com::S_OK);
    EXPECT_FALSE(name.Text().empty());

    // A second creation leaves the running engine alone; a script's new Url opens at once, as it stands.
    EXPECT_EQ(control->CreateInWindow(window.Id(), window.Width(), window.Height()), com::S_OK);
    ASSERT_EQ(PutProperty(control.Get(), u"Url", com::Variant::FromText(Widen(std::string(KELVRA_TEST_DATA_DIR) + "/control/green.wrl"))),
              com::S_OK);
    EXPECT_TRUE(window.PumpUntil(*control.Get(), *site.Get(), std::chrono::seconds(60),
                                 [&] { return window.ReadPixel(80, 60) == 0x00FF00; }))
        << std::hex << window.ReadPixel(80, 60);

    EXPECT_EQ(control->DestroyWindow(), com::S_OK);
    EXPECT_EQ(site->timers.count(1), 0u) << "the frame timer stops with the window";
    // A browser object the page kept outlives the engine: it answers with a failure, never reaching it.
    EXPECT_TRUE(com::Failed(CallMember(first.Object(), u"getName", com::DISPATCH_METHOD, {}, &name)));
}

} // namespace

namespace {

TEST(ControlRegistration, RegisteringWritesTheClassTableAndUnregisteringRemovesIt) {
    UserFolders folders;
    auto library = OpenControlLibrary();
    ASSERT_TRUE(library);
    ASSERT_EQ(library->Register(), com::S_OK);
    const std::string storePath = core::KeyStore::DefaultPath();
    ASSERT_EQ(storePath.rfind(folders.Root().string(), 0), 0u) << storePath;
    const auto contents = [&] {
        std::ifstream file(storePath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string first = contents();
    ASSERT_EQ(library->Register(), com::S_OK);
    EXPECT_EQ(contents(), first) << "registering twice leaves the same entries";

    core::KeyStore store(storePath);
    ASSERT_TRUE(store.Load());
    const std::string control = "CLSID\\{EB52A3B6-B1E6-4C36-8B07-B2EF74BA77E7}";
    const std::string library64 = control::EngineBinding::ControlFolder() + "/libKelvraEngineX.so";
    const struct {
        std::string key, name, value;
    } rows[] = {
        {control, "", "Kelvra Control"},
        {control + "\\InprocServer32", "", library64},
        {control + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {control + "\\ProgID", "", "KELVRAX.KelvraXCtrl.1"},
        {control + "\\MiscStatus\\1", "", "131473"},
        {control + "\\TypeLib", "", "{93588061-D95C-473D-B08B-60D9010C6FF9}"},
        {"KELVRAX.KelvraXCtrl.1\\CLSID", "", "{EB52A3B6-B1E6-4C36-8B07-B2EF74BA77E7}"},
        {"CLSID\\{3A10337B-E691-45DB-A86A-A4AAFB1858ED}", "", "Kelvra Property Page"},
        {"TypeLib\\{93588061-D95C-473D-B08B-60D9010C6FF9}\\5.0\\0\\linux64", "", library64},
        {control + "\\Version", "", "5.8"},
        {"AppID\\{B960813C-FC95-4B51-859F-4AB0C68DC74E}", "", "KelvraX"},
        {"AppID\\libKelvraEngineX.so", "AppID", "{B960813C-FC95-4B51-859F-4AB0C68DC74E}"},
        {"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "409", "Controls that are safely scriptable"},
        // The scene-access classes: ProgIDs with and without their version, and the class keys.
        {"KelvraPlayerX.SAIBrowser.1", "", "SAIBrowser Class"},
        {"KelvraPlayerX.SAIBrowser\\CurVer", "", "KelvraPlayerX.SAIBrowser.1"},
        {"KelvraPlayerX.SAIBrowser\\CLSID", "", "{A02CB1DB-0154-45B4-B72A-81B5309DB44E}"},
        {"CLSID\\{A02CB1DB-0154-45B4-B72A-81B5309DB44E}", "AppID", ""},
        {"CLSID\\{A02CB1DB-0154-45B4-B72A-81B5309DB44E}\\InprocServer32", "", library64},
        {"CLSID\\{A02CB1DB-0154-45B4-B72A-81B5309DB44E}\\VersionIndependentProgID", "", "KelvraPlayerX.SAIBrowser"},
        {"CLSID\\{A02CB1DB-0154-45B4-B72A-81B5309DB44E}\\TypeLib", "", "{93588061-D95C-473D-B08B-60D9010C6FF9}"},
        {"CLSID\\{D72A8DBC-531B-48FC-B14F-9E3311CF2539}\\TypeLib", "", "{F119106B-5D4C-4B4A-93C2-4D5C7646E21A}"},
        {"KelvraPlayerX.SAIExternProtoDeclaration\\CurVer", "", "KelvraPlayerX.SAIExternProtoDeclarati.1"},
    };
    for (const auto& row : rows) {
        std::string value;
        EXPECT_TRUE(store.GetString(row.key, row.name, value)) << row.key << " " << row.name;
        EXPECT_EQ(value, row.value) << row.key << " " << row.name;
    }
    EXPECT_TRUE(store.HasKey(control + "\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}"));

    // The desktop opens worlds with the launcher beside the library, its path quoted.
    const std::filesystem::path desktop = folders.Root() / "data" / "applications" / "kelvra-player.desktop";
    std::ifstream desktopFile(desktop);
    const std::string desktopText((std::istreambuf_iterator<char>(desktopFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(desktopText.find("Exec=\"" + control::EngineBinding::ControlFolder() + "/KelvraPlayer\" %f"),
              std::string::npos)
        << desktopText;
    EXPECT_TRUE(std::filesystem::exists(folders.Root() / "data" / "mime" / "packages" / "kelvra-player.xml"));

    ASSERT_EQ(library->Unregister(), com::S_OK);
    ASSERT_TRUE(store.Load());
    for (const char* key : {"CLSID\\{EB52A3B6-B1E6-4C36-8B07-B2EF74BA77E7}", "CLSID\\{3A10337B-E691-45DB-A86A-A4AAFB1858ED}",
                            "KELVRAX.KelvraXCtrl.1", "TypeLib\\{93588061-D95C-473D-B08B-60D9010C6FF9}\\5.0",
                            "AppID\\{B960813C-FC95-4B51-859F-4AB0C68DC74E}", "AppID\\libKelvraEngineX.so",
                            "KelvraPlayerX.SAIBrowser.1", "KelvraPlayerX.SAIBrowser",
                            "CLSID\\{A02CB1DB-0154-45B4-B72A-81B5309DB44E}", "KelvraProX.SAIMFImage"})
        EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_FALSE(store.HasKey(control + "\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
    EXPECT_TRUE(std::filesystem::exists(desktop)) << "the file types stay";
    EXPECT_EQ(library->Unregister(), com::S_OK) << "unregistering twice is no failure";
}

TEST(ControlRegistration, AStoreThatCannotBeSavedFailsTheRegistration) {
    UserFolders folders;
    // A folder where the store's file should be: nothing can be written there.
    std::filesystem::create_directories(core::KeyStore::DefaultPath());
    auto library = OpenControlLibrary();
    ASSERT_TRUE(library);
    EXPECT_TRUE(com::Failed(library->Register()));
}

} // namespace

namespace {

com::ComPtr<control::IControlPropertyPage> MakePage(const ControlLibrary& library) {
    void* object = nullptr;
    EXPECT_EQ(library.CreateObject(control::CLSID_KelvraXPropPage, control::IID_IControlPropertyPage, &object), com::S_OK);
    return com::ComPtr<control::IControlPropertyPage>::Adopt(static_cast<control::IControlPropertyPage*>(object));
}

TEST(ControlPropertyPage, BrowseOffersTheEnginesFileTypesAndApplyingSetsTheUrl) {
    UserFolders folders;
    auto library = OpenControlLibrary();
    ASSERT_TRUE(library);
    com::ComPtr<IEmbeddedControl> control;
    ASSERT_EQ(library->CreateControl(control), com::S_OK);
    control->InitNew();
    ASSERT_EQ(PutProperty(control.Get(), u"Url", com::Variant::FromText(u"first.wrl")), com::S_OK);
    com::ComPtr<control::IControlPropertyPage> pageInterface = MakePage(*library);
    ASSERT_TRUE(pageInterface);
    EXPECT_EQ(pageInterface->Show(), control::E_UNEXPECTED) << "no control yet";
    ASSERT_EQ(pageInterface->SetObject(control.Get()), com::S_OK);
    auto& page = static_cast<control::PropertyPage&>(*pageInterface.Get());
    EXPECT_EQ(page.FieldText(), u"first.wrl") << "the page opens with the control's Url";

    std::string offered;
    page.SetFieldText(u"typed but not applied");
    page.Browse([&](const std::string& filter, std::string&) {
        offered = filter;
        return false;
    });
    EXPECT_EQ(page.FieldText(), u"first.wrl") << "a cancelled choice shows the page's text again";
    EXPECT_NE(offered.find("*.wrl"), std::string::npos);
    EXPECT_NE(offered.find("*.x3d"), std::string::npos);

    page.Browse([](const std::string&, std::string& path) {
        path = "/worlds/chosen \xE2\x82\xAC.wrl";
        return true;
    });
    EXPECT_EQ(page.FieldText(), u"/worlds/chosen \u20AC.wrl");
    com::Variant url;
    ASSERT_EQ(GetProperty(control.Get(), u"Url", url), com::S_OK);
    EXPECT_EQ(url.Text(), u"first.wrl") << "nothing reaches the control before it is applied";
    ASSERT_EQ(page.Apply(), com::S_OK);
    ASSERT_EQ(GetProperty(control.Get(), u"Url", url), com::S_OK);
    EXPECT_EQ(url.Text(), u"/worlds/chosen \u20AC.wrl");
}

TEST(ControlPropertyPage, TheDialogsOkAppliesTheField) {
    if (!gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "no display";
    com::ComPtr<control::KelvraXCtrl> control = com::MakeObject<control::KelvraXCtrl>();
    control->SetUrl(u"old.wrl");
    com::ComPtr<control::PropertyPage> page = com::MakeObject<control::PropertyPage>();
    ASSERT_EQ(page->SetObject(static_cast<com::IDispatch*>(control.Get())), com::S_OK);
    static std::string shownText;
    static bool answered;
    shownText.clear();
    answered = false;
    g_timeout_add(50, [](gpointer) -> gboolean {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            if (!GTK_IS_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data)) ||
                std::string(gtk_window_get_title(GTK_WINDOW(item->data))) != "General")
                continue;
            std::vector<GtkWidget*> pending{GTK_WIDGET(item->data)};
            while (!pending.empty()) {
                GtkWidget* widget = pending.back();
                pending.pop_back();
                if (GTK_IS_ENTRY(widget) && std::string(gtk_widget_get_name(widget)) == "2001") {
                    shownText = gtk_entry_get_text(GTK_ENTRY(widget));
                    gtk_entry_set_text(GTK_ENTRY(widget), "new.wrl");
                }
                if (GTK_IS_CONTAINER(widget)) {
                    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
                    for (GList* child = children; child; child = child->next)
                        pending.push_back(GTK_WIDGET(child->data));
                    g_list_free(children);
                }
            }
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
            answered = true;
        }
        g_list_free(windows);
        return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }, nullptr);
    EXPECT_EQ(page->Show(), com::S_OK);
    EXPECT_EQ(shownText, "old.wrl");
    EXPECT_EQ(control->GetUrl(), u"new.wrl");
    EXPECT_EQ(control->GetOpenUrl(), "new.wrl") << "the control opens the applied Url when its window is made";
}

// A new frame rate asked while the world runs re-arms the host's timer with its period.
TEST_F(ControlWindow, ANewFrameRateReachesTheHostsTimer) {
    ASSERT_EQ(Open(u"framerate.wrl"), com::S_OK);
    EXPECT_TRUE(window.PumpUntil(*control.Get(), *site.Get(), std::chrono::seconds(60),
                                 [&] { return site->timers.count(1) && site->timers[1] == 40u; }))
        << "timer period " << (site->timers.count(1) ? site->timers[1] : 0u);
    EXPECT_EQ(control->DestroyWindow(), com::S_OK);
    EXPECT_EQ(site->timers.count(1), 0u);
}

} // namespace
