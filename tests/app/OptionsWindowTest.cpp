#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/OptionsPages.h"
#include "app/OptionsWindow.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/module/PluginBase.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "runtime/MouseInteractor.h"
#include "services/Registry.h"
#include "services/settings/OptionsFile.h"

namespace {

using namespace core::options;

// Answers the modal box of a title once it is up (the box's own loop runs the timer); gives up after ten
// seconds so that a box that never comes cannot hang the test.
class BoxResponder {
public:
    explicit BoxResponder(std::string title) : m_title(std::move(title)) {
        m_source = g_timeout_add(20, &BoxResponder::Tick, this);
    }
    ~BoxResponder() {
        if (m_source != 0)
            g_source_remove(m_source);
    }
    bool Answered() const { return m_answered; }
    const std::string& Text() const { return m_text; }

private:
    static gboolean Tick(gpointer data) {
        auto* self = static_cast<BoxResponder*>(data);
        GList* windows = gtk_window_list_toplevels();
        GtkDialog* found = nullptr;
        for (GList* item = windows; item; item = item->next) {
            const gchar* title = gtk_window_get_title(GTK_WINDOW(item->data));
            if (GTK_IS_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)) && title &&
                self->m_title == title)
                found = GTK_DIALOG(item->data);
        }
        g_list_free(windows);
        if (!found && ++self->m_ticks < 500)
            return G_SOURCE_CONTINUE;
        self->m_source = 0;
        if (found) {
            self->m_answered = true;
            gchar* text = nullptr;
            g_object_get(found, "text", &text, nullptr);
            self->m_text = text ? text : "";
            g_free(text);
            gtk_dialog_response(found, GTK_RESPONSE_OK);
        }
        return G_SOURCE_REMOVE;
    }

    std::string m_title;
    std::string m_text;
    guint m_source = 0;
    int m_ticks = 0;
    bool m_answered = false;
};

GtkWidget* FindControl(GtkWidget* widget, int id) {
    if (GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "kelvra-control")) == id)
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && !found; child = child->next)
            found = FindControl(GTK_WIDGET(child->data), id);
        g_list_free(children);
    }
    return found;
}

GtkNotebook* FindNotebook(GtkWidget* widget) {
    if (GTK_IS_NOTEBOOK(widget))
        return GTK_NOTEBOOK(widget);
    GtkNotebook* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && !found; child = child->next)
            found = FindNotebook(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return found;
}

GtkWidget* UpArrow(GtkWidget* upDown) {
    GList* arrows = gtk_container_get_children(GTK_CONTAINER(upDown));
    GtkWidget* up = arrows ? GTK_WIDGET(arrows->data) : nullptr;
    g_list_free(arrows);
    return up;
}

std::vector<std::string> VisibleTabs(GtkNotebook* notebook) {
    std::vector<std::string> tabs;
    for (int i = 0; i < gtk_notebook_get_n_pages(notebook); ++i) {
        GtkWidget* page = gtk_notebook_get_nth_page(notebook, i);
        if (gtk_widget_get_visible(page))
            tabs.emplace_back(gtk_notebook_get_tab_label_text(notebook, page));
    }
    return tabs;
}

void SelectTab(GtkNotebook* notebook, const std::string& tab) {
    for (int i = 0; i < gtk_notebook_get_n_pages(notebook); ++i)
        if (tab == gtk_notebook_get_tab_label_text(notebook, gtk_notebook_get_nth_page(notebook, i)))
            gtk_notebook_set_current_page(notebook, i);
}

// Types into a number edit and leaves it, as the keyboard focus moving on would.
void Type(GtkWidget* entry, const char* text) {
    gtk_entry_set_text(GTK_ENTRY(entry), "");
    gint position = 0;
    gtk_editable_insert_text(GTK_EDITABLE(entry), text, -1, &position);
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.in = FALSE;
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(entry)));
    gtk_widget_send_focus_change(entry, event);
    gdk_event_free(event);
}

void PressKey(GtkWidget* window, guint key) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = key;
    gdk_event_set_device(event,
                         gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(window, event);
    gdk_event_free(event);
}

struct OpenPlayer {
    OpenPlayer() : app(apptest::MakeInitialized()) {}
    bool Open() {
        if (!app->Start(0, true) ||
            !app->CreateMainWindow(0, core::ui::kUseDefault, core::ui::kUseDefault, 320, 240))
            return false;
        window = static_cast<core::MainWindow*>(app->GetMainWindow());
        registry = app->GetRegistry();
        manager = registry->GetWindowManager();
        return window->GetFrame() != nullptr;
    }
    // Opens the dialog through the Options command; its toolkit window.
    GtkWidget* ShowOptions() {
        window->OnCommand(core::ui::kCmdOptions);
        return manager->IsOptionsVisible() ? GTK_WIDGET(manager->GetOptionsWindow()->GetWindowHandle())
                                           : nullptr;
    }
    std::unique_ptr<core::Registry> Saved() const {
        auto saved = std::make_unique<core::Registry>();
        EXPECT_TRUE(core::ReadOptionsFile(registry->GetConfigFile(), *saved));
        return saved;
    }
    apptest::UserFolders folders;
    apptest::ApplicationPtr app;
    core::MainWindow* window = nullptr;
    core::Registry* registry = nullptr;
    core::WindowManager* manager = nullptr;
};

TEST(OptionsWindow, GeneralAndNavigationChangesTakeEffectAtOnceAndOkSavesThem) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    OpenPlayer p;
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.window->LoadUrl(KELVRA_TEST_DATA_DIR "/app/two-viewpoints.wrl", "", "", true, false, ""));
    GtkWidget* dialog = p.ShowOptions();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Options");
    GtkNotebook* notebook = FindNotebook(dialog);
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(VisibleTabs(notebook), (std::vector<std::string>{"General", "Navigation", "Audio", "Visuals"}));
    EXPECT_EQ(gtk_notebook_get_current_page(notebook), 0);
    GtkWidget* fullscreen = FindControl(dialog, kStartFullscreen);
    ASSERT_NE(fullscreen, nullptr);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(fullscreen)), "Start in fullscreen mode");
    bool stored = true;
    p.registry->GetSetting("config/startUp/fullscreen", stored);
    EXPECT_EQ(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(fullscreen)), stored);

    // The frame pace and the content switch follow at once.
    GtkWidget* maxFps = FindControl(dialog, kMaxFpsEdit);
    Type(maxFps, "5000");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(maxFps)), "1000");
    EXPECT_EQ(p.manager->GetMaxFrameRate(), 1000);
    gint end = 4;
    gtk_editable_insert_text(GTK_EDITABLE(maxFps), "x", -1, &end);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(maxFps)), "1000") << "only digits are typed";
    // The recent-files list takes its new length at once.
    GtkWidget* history = FindControl(dialog, kHistoryEdit);
    gtk_button_clicked(GTK_BUTTON(UpArrow(FindControl(dialog, kHistoryUpDown))));
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(history)), "6");
    ASSERT_EQ(p.window->GetHistory()->GetEntries().size(), 1u);
    Type(history, "0");
    EXPECT_TRUE(p.window->GetHistory()->GetEntries().empty());
    ASSERT_FALSE(p.registry->GetContentInfo());
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kContentInfo)));
    EXPECT_TRUE(p.registry->GetContentInfo());

    // The strict style reloads the navigation profiles: the mouse's modes lose the centring button.
    core::MouseInteractor* mouse = nullptr;
    for (core::InteractorBase* interactor : p.registry->GetInteractors())
        if (auto* found = dynamic_cast<core::MouseInteractor*>(interactor))
            mouse = found;
    ASSERT_NE(mouse, nullptr);
    const int examine = p.registry->GetNavigationTypeId("EXAMINE");
    ASSERT_NE(mouse->GetMode(examine), nullptr);
    EXPECT_NE(mouse->GetMode(examine)->centreButton, 0);
    SelectTab(notebook, "Navigation");
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kStrictNavigation)));
    ASSERT_NE(mouse->GetMode(examine), nullptr);
    EXPECT_EQ(mouse->GetMode(examine)->centreButton, 0);
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kArrowKeys)));

    BoxResponder notice("Restart required");
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kOkButton)));
    ASSERT_TRUE(notice.Answered());
    EXPECT_EQ(notice.Text(), "The changes you have made will not be in effect until you restart " +
                                 p.registry->GetDisplayName() + "!");
    EXPECT_FALSE(p.manager->IsOptionsVisible());

    const std::unique_ptr<core::Registry> file = p.Saved();
    const core::Registry& saved = *file;
    int number = 0;
    bool flag = true;
    EXPECT_TRUE(saved.GetSetting("config/interface/maxFPS", number));
    EXPECT_EQ(number, 1000);
    EXPECT_TRUE(saved.GetSetting("config/interface/historyLength", number));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(saved.GetSetting("config/interface/navProfile", number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(saved.GetSetting("config/rendering/performance", number));
    EXPECT_EQ(number, 11) << "Show Content Info made the Visuals choice custom";
    EXPECT_TRUE(saved.GetSetting("config/interface/useArrowKeyNavigation", flag));
    EXPECT_TRUE(flag) << "the arrow keys, off without the key, were switched on";
    EXPECT_TRUE(saved.GetSetting("config/interface/contentInfo", flag));
    EXPECT_TRUE(flag);
    p.window->Close();
}

TEST(OptionsWindow, TheAdvancedTabsChangeTheRendererAtOnceAndCancelPutsItBack) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    OpenPlayer p;
    ASSERT_TRUE(p.Open());
    auto* engine = dynamic_cast<core::OpenGLRenderEngine*>(p.window->GetRenderEngine());
    ASSERT_NE(engine, nullptr);
    const int hardwareSize = engine->GetMaxTextureSize();
    ASSERT_GT(hardwareSize, 512);
    GtkWidget* dialog = p.ShowOptions();
    ASSERT_NE(dialog, nullptr);
    GtkNotebook* notebook = FindNotebook(dialog);

    SelectTab(notebook, "Visuals");
    GtkWidget* advanced = FindControl(dialog, kAdvanced);
    for (int i = 0; i < 3; ++i)
        gtk_button_clicked(GTK_BUTTON(advanced));
    EXPECT_EQ(VisibleTabs(notebook), (std::vector<std::string>{"General", "Navigation", "Audio", "Visuals",
                                                               "Rendering", "Optimization"}));
    EXPECT_FALSE(gtk_widget_get_sensitive(FindControl(dialog, kVisualsSlider)));

    SelectTab(notebook, "Rendering");
    gtk_combo_box_set_active(GTK_COMBO_BOX(FindControl(dialog, kTextureSize)), 1);
    EXPECT_EQ(engine->GetMaxTextureSize(), 512);
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kVSync)));
    EXPECT_TRUE(engine->GetVSync());
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kAntiAliasing)));
    EXPECT_FALSE(gtk_widget_get_sensitive(FindControl(dialog, kSamplesEdit)));

    SelectTab(notebook, "Optimization");
    gtk_range_set_value(GTK_RANGE(FindControl(dialog, kOcclusionVertexSlider)), 5);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(FindControl(dialog, kOcclusionVertexText))), "50");
    int vertices = 0;
    EXPECT_TRUE(p.registry->GetSetting("config/rendering/openGL/occlusionVertexThreshold", vertices));
    EXPECT_EQ(vertices, 50);

    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kCancelButton)));
    EXPECT_FALSE(p.manager->IsOptionsVisible());
    EXPECT_EQ(engine->GetMaxTextureSize(), hardwareSize);
    EXPECT_FALSE(engine->GetVSync());
    int choice = 0;
    EXPECT_TRUE(p.registry->GetSetting("config/rendering/performance", choice));
    EXPECT_EQ(choice, 1);

    // Shown again, the dialog is back on its first page with the preset's tabs.
    dialog = p.ShowOptions();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(gtk_notebook_get_current_page(notebook), 0);
    EXPECT_EQ(VisibleTabs(notebook), (std::vector<std::string>{"General", "Navigation", "Audio", "Visuals"}));
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(FindControl(dialog, kAntiAliasing))));

    // Escape cancels; Enter takes the number being typed and confirms.
    GtkWidget* maxFps = FindControl(dialog, kMaxFpsEdit);
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kVSync)));
    PressKey(dialog, GDK_KEY_Escape);
    EXPECT_FALSE(p.manager->IsOptionsVisible());
    EXPECT_FALSE(engine->GetVSync());
    dialog = p.ShowOptions();
    ASSERT_NE(dialog, nullptr);
    gtk_entry_set_text(GTK_ENTRY(maxFps), "45");
    gtk_window_set_focus(GTK_WINDOW(dialog), maxFps);
    PressKey(dialog, GDK_KEY_Return);
    EXPECT_FALSE(p.manager->IsOptionsVisible());
    EXPECT_EQ(p.manager->GetMaxFrameRate(), 45);
    int saved = 0;
    EXPECT_TRUE(p.Saved()->GetSetting("config/interface/maxFPS", saved));
    EXPECT_EQ(saved, 45);
    p.window->Close();
}

// Inside a host's page the title names the program.
TEST(OptionsWindow, TheTitleNamesTheProgramOnlyInsideAHostsPage) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    for (const bool hosted : {false, true}) {
        core::Registry registry;
        registry.SetDisplayName("Kelvra Player (64-bit)");
        if (hosted)
            registry.SetPlugin(new core::PluginBase());
        core::OptionsWindow options(&registry);
        options.Show(nullptr);
        ASSERT_NE(options.GetWindowHandle(), nullptr);
        EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(options.GetWindowHandle()))),
                  hosted ? "Kelvra Player (64-bit) Options" : "Options");
        options.Close();
    }
}

} // namespace

namespace {

// The dialog and its two registration buttons carry pictures; only the edits the arrows step keep their
// numbers at the right edge.
TEST(OptionsWindow, TheDialogAndTheRegistrationButtonsShowPicturesAndOnlySteppedEditsAlignRight) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    core::Registry registry;
    core::OptionsWindow options(&registry);
    options.Show(nullptr);
    GtkWidget* dialog = GTK_WIDGET(options.GetWindowHandle());
    ASSERT_NE(dialog, nullptr);
    GList* icons = gtk_window_get_icon_list(GTK_WINDOW(dialog));
    EXPECT_NE(icons, nullptr) << "the dialog has a small icon";
    g_list_free(icons);
    for (const int id : {kRegisterVrml, kRegisterX3d}) {
        GtkWidget* button = FindControl(dialog, id);
        ASSERT_NE(button, nullptr);
        GtkWidget* image = gtk_button_get_image(GTK_BUTTON(button));
        ASSERT_TRUE(image && GTK_IS_IMAGE(image)) << id;
        GdkPixbuf* picture = gtk_image_get_pixbuf(GTK_IMAGE(image));
        ASSERT_NE(picture, nullptr) << id;
        EXPECT_EQ(gdk_pixbuf_get_width(picture), 38);
        EXPECT_EQ(gdk_pixbuf_get_height(picture), 38);
    }
    const struct {
        int edit;
        float alignment;
    } edits[] = {{kMaxFpsEdit, 1.0f},        {kHistoryEdit, 1.0f},         {kSamplesEdit, 1.0f},
                 {kThresholdEdit, 1.0f},     {kAnisotropyEdit, 0.0f},      {kTargetFpsEdit, 0.0f},
                 {kOcclusionSizeText, 0.0f}, {kOcclusionVertexText, 0.0f}, {kOcclusionDelayText, 0.0f}};
    for (const auto& edit : edits) {
        GtkWidget* entry = FindControl(dialog, edit.edit);
        ASSERT_NE(entry, nullptr) << edit.edit;
        EXPECT_EQ(gtk_entry_get_alignment(GTK_ENTRY(entry)), edit.alignment) << edit.edit;
    }
    options.Close();
}

} // namespace

namespace {

// Enter on a check box confirms the dialog, as it does on a number; only a push button takes Enter itself.
TEST(OptionsWindow, EnterOnACheckBoxConfirmsTheDialogWithoutTogglingTheBox) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kelvra-options-enter-" + std::to_string(::getpid()) + ".xml");
    core::Registry registry;
    registry.SetConfigFile(file.string());
    core::OptionsWindow options(&registry);
    options.Show(nullptr);
    GtkWidget* dialog = GTK_WIDGET(options.GetWindowHandle());
    ASSERT_NE(dialog, nullptr);
    GtkWidget* box = FindControl(dialog, kContentInfo);
    ASSERT_NE(box, nullptr);
    const bool before = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box));
    gtk_window_set_focus(GTK_WINDOW(dialog), box);
    PressKey(dialog, GDK_KEY_Return);
    // A button pressed by the keyboard is released a moment later.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until)
        g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(options.IsVisible()) << "Enter pressed OK";
    EXPECT_EQ(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)), before);
    EXPECT_TRUE(std::filesystem::exists(file)) << "OK saved the options";
    options.Close();
    std::filesystem::remove(file);
}

} // namespace

namespace {

// The close box puts back what was changed since the dialog was loaded, as Cancel does.
TEST(OptionsWindow, TheCloseBoxPutsTheSettingsBackAndHidesTheDialog) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    core::Registry registry;
    core::OptionsWindow options(&registry);
    options.Show(nullptr);
    GtkWidget* dialog = GTK_WIDGET(options.GetWindowHandle());
    ASSERT_NE(dialog, nullptr);
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kContentInfo)));
    bool info = false;
    EXPECT_TRUE(registry.GetSetting("config/interface/contentInfo", info) && info);
    gtk_window_close(GTK_WINDOW(dialog));
    for (int i = 0; i < 100 && options.IsVisible(); ++i)
        g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(options.IsVisible());
    EXPECT_FALSE(gtk_widget_get_visible(dialog));
    EXPECT_TRUE(registry.GetSetting("config/interface/contentInfo", info));
    EXPECT_FALSE(info);
    EXPECT_FALSE(registry.GetContentInfo());
    options.Close();
}

} // namespace

namespace {

// Escape while a number edit has the focus: hiding the dialog takes the focus from the edit afterwards, and
// that is no edit of the user's; the Visuals choice stays the one put back.
TEST(OptionsWindow, AnEditLosingTheFocusAsTheDialogHidesChangesNothing) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    core::Registry registry;
    core::OptionsWindow options(&registry);
    options.Show(nullptr);
    GtkWidget* dialog = GTK_WIDGET(options.GetWindowHandle());
    ASSERT_NE(dialog, nullptr);
    SelectTab(FindNotebook(dialog), "Visuals");
    gtk_button_clicked(GTK_BUTTON(FindControl(dialog, kAdvanced)));
    SelectTab(FindNotebook(dialog), "Optimization");
    GtkWidget* threshold = FindControl(dialog, kThresholdEdit);
    gtk_window_set_focus(GTK_WINDOW(dialog), threshold);
    PressKey(dialog, GDK_KEY_Escape);
    ASSERT_FALSE(options.IsVisible());
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.in = FALSE;
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(threshold)));
    gtk_widget_send_focus_change(threshold, event);
    gdk_event_free(event);
    int choice = 0;
    EXPECT_TRUE(registry.GetSetting("config/rendering/performance", choice));
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(options.GetCurrent(core::Option::Performance), 1);
    options.Close();
}

} // namespace
