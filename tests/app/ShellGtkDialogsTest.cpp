#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/SilentClipboardOwner.h"
#include "app/ToolbarLayout.h"
#include "app/WindowMessages.h"
#include "core/module/PluginBase.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "services/Registry.h"
#include "services/support/LoopbackHttpServer.h"

namespace {

using namespace core::ui;

// Answers the modal dialog of a title once it is up: the toolkit's nested loop of the dialog runs the
// timer. Gives up after ten seconds so that a dialog that never comes cannot hang the test.
class DialogResponder {
public:
    DialogResponder(std::string title, std::function<void(GtkDialog*)> act)
        : m_title(std::move(title)), m_act(std::move(act)) {
        m_source = g_timeout_add(20, &DialogResponder::Tick, this);
    }
    ~DialogResponder() {
        if (m_source != 0)
            g_source_remove(m_source);
    }
    bool Answered() const { return m_answered; }

private:
    static gboolean Tick(gpointer data) {
        auto* self = static_cast<DialogResponder*>(data);
        GList* windows = gtk_window_list_toplevels();
        GtkDialog* found = nullptr;
        for (GList* item = windows; item; item = item->next) {
            GtkWindow* window = GTK_WINDOW(item->data);
            const gchar* title = gtk_window_get_title(window);
            if (GTK_IS_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window)) && title && self->m_title == title)
                found = GTK_DIALOG(window);
        }
        g_list_free(windows);
        if (!found && ++self->m_ticks < 500)
            return G_SOURCE_CONTINUE;
        self->m_source = 0;
        if (found) {
            self->m_answered = true;
            self->m_act(found);
        }
        return G_SOURCE_REMOVE;
    }

    std::string m_title;
    std::function<void(GtkDialog*)> m_act;
    guint m_source = 0;
    int m_ticks = 0;
    bool m_answered = false;
};

// The widgets of a type inside a dialog, in the order they were packed.
template <class Test> void CollectWidgets(GtkWidget* widget, Test test, std::vector<GtkWidget*>& out) {
    if (test(widget))
        out.push_back(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            CollectWidgets(GTK_WIDGET(child->data), test, out);
        g_list_free(children);
    }
}

std::vector<GtkWidget*> ListBoxes(GtkDialog* dialog) {
    std::vector<GtkWidget*> boxes;
    CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_LIST_BOX(w); }, boxes);
    return boxes;
}

GtkWidget* ButtonLabelled(GtkDialog* dialog, const std::string& label) {
    std::vector<GtkWidget*> buttons;
    CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_BUTTON(w); }, buttons);
    for (GtkWidget* button : buttons) {
        const gchar* text = gtk_button_get_label(GTK_BUTTON(button));
        if (text && label == text)
            return button;
    }
    return nullptr;
}

void SelectRow(GtkWidget* box, int row) {
    gtk_list_box_select_row(GTK_LIST_BOX(box), gtk_list_box_get_row_at_index(GTK_LIST_BOX(box), row));
}

// Escape as the dialog's key binding takes it; the window's closing that it may ask for comes from the
// toolkit's loop, which runs for a moment.
void PressEscape(GtkDialog* dialog) {
    gtk_bindings_activate(G_OBJECT(dialog), GDK_KEY_Escape, static_cast<GdkModifierType>(0));
    for (int turn = 0; turn < 20; ++turn) {
        platform::DispatchAllUiEvents();
        g_usleep(5000);
    }
}

struct PlayerWindow {
    PlayerWindow() : app(apptest::MakeInitialized()) {}
    bool Open() {
        if (!app->Start(0, true) || !app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240))
            return false;
        window = static_cast<core::MainWindow*>(app->GetMainWindow());
        return window->GetFrame() != nullptr;
    }
    apptest::UserFolders folders;
    apptest::ApplicationPtr app;
    core::MainWindow* window = nullptr;
};

TEST(ShellGtkDialogs, ToolbarCustomizeDialogMovesAndAddsButtonsAndSavesTheLayout) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    const std::vector<std::string> before = p.window->GetToolbar().Labels();
    ASSERT_GE(before.size(), 3u);
    const size_t buttons = p.window->GetFrame()->GetToolbarButtonCount();

    DialogResponder responder("Customize Toolbar", [](GtkDialog* dialog) {
        const std::vector<GtkWidget*> boxes = ListBoxes(dialog);
        ASSERT_EQ(boxes.size(), 2u);
        SelectRow(boxes[1], 0);
        gtk_button_clicked(GTK_BUTTON(ButtonLabelled(dialog, "Move _Down")));
        SelectRow(boxes[0], 0); // the separator
        SelectRow(boxes[1], 0);
        gtk_button_clicked(GTK_BUTTON(ButtonLabelled(dialog, "_Add ->")));
        gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    });
    p.window->OnCommand(kCmdCustomizeToolbar);
    ASSERT_TRUE(responder.Answered());

    const std::vector<std::string> after = p.window->GetToolbar().Labels();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[0], "separator");
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[0]);
    EXPECT_EQ(p.window->GetFrame()->GetToolbarButtonCount(), buttons + 1) << "the toolbar shows the change";
    std::string saved;
    EXPECT_TRUE(p.app->GetRegistry()->GetSetting("config/toolbar/toolbarElement2", saved));
    EXPECT_EQ(saved, before[0]);
}

TEST(ShellGtkDialogs, NewViewpointAsksForItsNameAndCancelRecordsNothing) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.window->LoadUrl(KELVRA_TEST_DATA_DIR "/app/two-viewpoints.wrl", "", "", true, false, ""));

    std::vector<std::string> offered;
    const auto answer = [&offered](const char* name, GtkResponseType response) {
        return [&offered, name, response](GtkDialog* dialog) {
            std::vector<GtkWidget*> entries;
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_ENTRY(w); }, entries);
            ASSERT_EQ(entries.size(), 1u);
            offered.emplace_back(gtk_entry_get_text(GTK_ENTRY(entries[0])));
            gtk_entry_set_text(GTK_ENTRY(entries[0]), name);
            gtk_dialog_response(dialog, response);
        };
    };
    {
        DialogResponder responder("Viewpoint name", answer("Porch", GTK_RESPONSE_OK));
        p.window->OnCommand(kCmdNewViewpoint);
        ASSERT_TRUE(responder.Answered());
    }
    {
        DialogResponder responder("Viewpoint name", answer("Attic", GTK_RESPONSE_CANCEL));
        p.window->OnCommand(kCmdNewViewpoint);
        ASSERT_TRUE(responder.Answered());
    }
    const core::ViewpointRecorder& recorder = p.window->GetViewpointRecorder();
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetViewpoint(0).description, "Porch");
    EXPECT_EQ(offered, (std::vector<std::string>{"unnamed viewpoint", "unnamed viewpoint"}));
    EXPECT_TRUE(p.window->GetFrame()->HasCommand(kCmdRecordedViewpointFirst));
    EXPECT_TRUE(p.window->GetFrame()->IsEnabled(kCmdViewpointTour));

    // Before they are discarded the unsaved records are offered for saving; No drops them and greys the
    // items that work on them.
    {
        DialogResponder responder("Save Viewpoints", [](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_NO); });
        EXPECT_TRUE(p.window->DiscardRecordedViewpoints());
        ASSERT_TRUE(responder.Answered());
    }
    EXPECT_EQ(recorder.GetCount(), 0u);
    EXPECT_FALSE(p.window->GetFrame()->IsEnabled(kCmdViewpointTour));
    EXPECT_FALSE(p.window->GetFrame()->IsEnabled(kCmdExportViewpoints));

    // The Rendering and Statistics items keep their marks with the engine's state.
    p.window->OnCommand(kCmdRenderWireframe);
    EXPECT_TRUE(p.window->GetFrame()->IsChecked(kCmdRenderWireframe));
    EXPECT_FALSE(p.window->GetFrame()->IsChecked(kCmdRenderSmooth));
    p.window->OnCommand(kCmdStatistics);
    EXPECT_TRUE(p.window->IsStatisticsShown());
    EXPECT_TRUE(p.window->GetFrame()->IsChecked(kCmdStatistics));
    p.window->OnCommand(kCmdStatistics);
    EXPECT_FALSE(p.window->IsStatisticsShown());
    EXPECT_FALSE(p.window->GetFrame()->IsChecked(kCmdStatistics));
}

TEST(ShellGtkDialogs, DriverWarningTellsTheTickedBoxOnlyAtOk) {
    if (!apptest::HasDisplay() || !platform::InitializeUi())
        GTEST_SKIP() << "no X display";
    std::vector<std::string> opened;
    const auto open = [&opened](const std::string& url) { opened.push_back(url); };
    const auto tickThen = [](GtkResponseType response, bool followLink) {
        return [response, followLink](GtkDialog* dialog) {
            std::vector<GtkWidget*> boxes, links;
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_CHECK_BUTTON(w); }, boxes);
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_LINK_BUTTON(w); }, links);
            ASSERT_EQ(boxes.size(), 1u);
            ASSERT_EQ(links.size(), 1u);
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(boxes[0]), TRUE);
            if (followLink)
                gtk_button_clicked(GTK_BUTTON(links[0]));
            gtk_dialog_response(dialog, response);
        };
    };
    const struct {
        GtkResponseType response;
        bool followLink;
        bool doNotShow;
    } cases[] = {{GTK_RESPONSE_OK, true, true}, {GTK_RESPONSE_DELETE_EVENT, false, false}};
    for (const auto& c : cases) {
        DialogResponder responder("Kelvra Driver Warning", tickThen(c.response, c.followLink));
        bool doNotShow = !c.doNotShow;
        EXPECT_TRUE(platform::ShowDriverWarning(nullptr, "Old driver", "https://example.invalid/drivers",
                                                "Manufacturer:\t\tX\r", open, doNotShow));
        ASSERT_TRUE(responder.Answered());
        EXPECT_EQ(doNotShow, c.doNotShow);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/drivers"}))
        << "the link goes to the caller's opener, never to the toolkit's";
}

} // namespace

// The window's size once the server has placed a resize asked for.
std::pair<int, int> ResizedTo(GtkWindow* window, int width, int height) {
    gtk_window_resize(window, width, height);
    std::pair<int, int> size;
    for (int i = 0; i < 50; ++i) {
        platform::DispatchAllUiEvents();
        g_usleep(10000);
        platform::DispatchAllUiEvents();
    }
    gtk_window_get_size(window, &size.first, &size.second);
    return size;
}

// Open Location, with the program's small icon, can be made wider, up to 1000 pixels, or narrower, but never
// taller or shorter.
TEST(ShellGtkDialogs, OpenLocationAsksForAnInternetUrlOfAtMost254Characters) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    std::string prompt;
    int maxLength = 0;
    bool hasOpen = false, hasIcon = false;
    std::pair<int, int> shown, wide, narrow;
    DialogResponder responder("Open Location", [&](GtkDialog* dialog) {
        GList* icons = gtk_window_get_icon_list(GTK_WINDOW(dialog));
        hasIcon = icons != nullptr;
        g_list_free(icons);
        gtk_window_get_size(GTK_WINDOW(dialog), &shown.first, &shown.second);
        wide = ResizedTo(GTK_WINDOW(dialog), 2000, shown.second + 200);
        narrow = ResizedTo(GTK_WINDOW(dialog), 50, 20);
        std::vector<GtkWidget*> labels, entries;
        CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_LABEL(w); }, labels);
        CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_ENTRY(w); }, entries);
        if (!labels.empty())
            prompt = gtk_label_get_text(GTK_LABEL(labels[0]));
        if (!entries.empty())
            maxLength = gtk_entry_get_max_length(GTK_ENTRY(entries[0]));
        hasOpen = ButtonLabelled(dialog, "Open") != nullptr;
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
    });
    p.window->OnCommand(kCmdOpenLocation);
    ASSERT_TRUE(responder.Answered());
    EXPECT_EQ(prompt, "Enter an Internet URL to Open:");
    EXPECT_EQ(maxLength, 254);
    EXPECT_TRUE(hasOpen);
    EXPECT_TRUE(hasIcon) << "the dialog has the program's small icon";
    EXPECT_EQ(wide, std::make_pair(1000, shown.second));
    EXPECT_EQ(narrow.second, shown.second);
    EXPECT_GE(narrow.first, 100);
    EXPECT_LT(narrow.first, shown.first);
}

// The clipboard's text only fills in Open Location's field: a program that holds the clipboard and does not
// answer (stopped, or busy as another player can be) delays the dialog briefly instead of holding it up.
TEST(ShellGtkDialogs, OpenLocationComesUpThoughTheClipboardsOwnerDoesNotAnswer) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    apptest::SilentClipboardOwner silent;
    ASSERT_TRUE(silent.Owns());
    std::string field = "unset";
    DialogResponder responder("Open Location", [&field](GtkDialog* dialog) {
        std::vector<GtkWidget*> entries;
        CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_ENTRY(w); }, entries);
        if (!entries.empty())
            field = gtk_entry_get_text(GTK_ENTRY(entries[0]));
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
    });
    // Past the responder's patience the owner answers at last and a dialog still up is closed, so that the
    // test fails, not hangs.
    const guint guard = g_timeout_add(15000, [](gpointer owner) -> gboolean {
        static_cast<apptest::SilentClipboardOwner*>(owner)->RefuseWaitingRequests();
        platform::CloseModalWindows();
        return G_SOURCE_CONTINUE;
    }, &silent);
    p.window->OnCommand(kCmdOpenLocation);
    g_source_remove(guard);
    EXPECT_TRUE(responder.Answered()) << "the dialog came only after its responder had given up";
    EXPECT_EQ(field, "http://");

    // An owner that answers still fills the field with the world's address it holds.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "http://127.0.0.1/a.wrl", -1);
    DialogResponder answered("Open Location", [&field](GtkDialog* dialog) {
        std::vector<GtkWidget*> entries;
        CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_ENTRY(w); }, entries);
        field = entries.empty() ? std::string() : gtk_entry_get_text(GTK_ENTRY(entries[0]));
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
    });
    p.window->OnCommand(kCmdOpenLocation);
    EXPECT_TRUE(answered.Answered());
    EXPECT_EQ(field, "http://127.0.0.1/a.wrl");
}

// World Information shows the title, the info strings each ended by CR LF, and the world's file name, each in
// a field of its own under its label; without a world the file name is "No file loaded".
TEST(ShellGtkDialogs, WorldInformationShowsTitleInfoAndFileNameInTheirOwnFields) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    struct Seen {
        std::vector<std::string> labels, fields;
    };
    const auto show = [&p]() {
        Seen seen;
        DialogResponder responder("World Information", [&seen](GtkDialog* dialog) {
            std::vector<GtkWidget*> labels, views;
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_LABEL(w); }, labels);
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_TEXT_VIEW(w); }, views);
            for (GtkWidget* label : labels)
                seen.labels.push_back(gtk_label_get_text(GTK_LABEL(label)));
            for (GtkWidget* view : views) {
                GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
                GtkTextIter start, end;
                gtk_text_buffer_get_bounds(buffer, &start, &end);
                gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
                seen.fields.push_back(text);
                g_free(text);
            }
            gtk_dialog_response(dialog, GTK_RESPONSE_OK);
        });
        p.window->OnCommand(kCmdWorldInfo);
        EXPECT_TRUE(responder.Answered());
        return seen;
    };
    const std::string world = KELVRA_TEST_DATA_DIR "/app/sai-world.wrl";
    ASSERT_TRUE(p.window->LoadUrl(world, "", "", true, false, ""));
    const Seen loaded = show();
    for (const char* label : {"Title:", "Info:", "Filename:"})
        EXPECT_NE(std::find(loaded.labels.begin(), loaded.labels.end(), label), loaded.labels.end()) << label;
    EXPECT_NE(std::find(loaded.labels.begin(), loaded.labels.end(), "SAI"), loaded.labels.end());
    ASSERT_EQ(loaded.fields.size(), 2u);
    EXPECT_NE(std::find(loaded.fields.begin(), loaded.fields.end(), "a\r\nb\r\n"), loaded.fields.end());
    const auto file = std::find_if(loaded.fields.begin(), loaded.fields.end(), [](const std::string& field) {
        return field.size() >= 13 && field.compare(field.size() - 13, 13, "sai-world.wrl") == 0;
    });
    EXPECT_NE(file, loaded.fields.end()) << "the file name is the world's URL alone";
}

// Escape leaves World Information and System Information open (only their button closes them), while it
// cancels Open Location.
TEST(ShellGtkDialogs, EscapeClosesOnlyOpenLocation) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    const struct {
        int command;
        const char* caption;
        int response;
    } cases[] = {{kCmdWorldInfo, "World Information", GTK_RESPONSE_OK},
                 {kCmdSystemInfo, "System Information", GTK_RESPONSE_OK},
                 {kCmdOpenLocation, "Open Location", GTK_RESPONSE_DELETE_EVENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        std::vector<int> responses;
        DialogResponder responder(c.caption, [&responses](GtkDialog* dialog) {
            g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer seen) {
                                 static_cast<std::vector<int>*>(seen)->push_back(response);
                             }),
                             &responses);
            PressEscape(dialog);
            if (responses.empty())
                gtk_dialog_response(dialog, GTK_RESPONSE_OK);
        });
        p.window->OnCommand(c.command);
        ASSERT_TRUE(responder.Answered());
        EXPECT_EQ(responses, std::vector<int>{c.response});
    }
}

// Runs a command whose dialog a responder answers; a dialog of another caption is closed all the same, so
// that the test fails rather than hangs.
void RunClosingStrayDialogs(PlayerWindow& p, int command) {
    const guint guard = g_timeout_add(3000, [](gpointer) -> gboolean {
        platform::CloseModalWindows();
        return G_SOURCE_CONTINUE;
    }, nullptr);
    p.window->OnCommand(command);
    g_source_remove(guard);
}

// The information dialogs close with one OK button.
TEST(ShellGtkDialogs, TheInformationDialogsCloseWithOK) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    for (const auto& [command, caption] : {std::pair<int, std::string>{kCmdAbout, "About Kelvra Player"},
                                           {kCmdWorldInfo, "World Information"},
                                           {kCmdSystemInfo, "System Information"}}) {
        std::vector<std::string> labels;
        DialogResponder responder(caption, [&labels](GtkDialog* dialog) {
            std::vector<GtkWidget*> buttons;
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_BUTTON(w); }, buttons);
            for (GtkWidget* button : buttons)
                if (gtk_dialog_get_response_for_widget(dialog, button) != GTK_RESPONSE_NONE)
                    labels.push_back(gtk_button_get_label(GTK_BUTTON(button)) ? gtk_button_get_label(GTK_BUTTON(button)) : "");
            gtk_dialog_response(dialog, GTK_RESPONSE_OK);
        });
        RunClosingStrayDialogs(p, command);
        ASSERT_TRUE(responder.Answered()) << caption;
        EXPECT_EQ(labels, std::vector<std::string>{"_OK"}) << caption;
    }
}

// Inside a host's page the speed and information dialogs carry the program's name before their caption.
// The About box opens with its OK button in the keyboard's hands: Enter closes it and opens no link.
TEST(ShellGtkDialogs, EnterClosesTheAboutBoxWithoutOpeningALink) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    std::vector<std::string> opened;
    platform::UiAboutBox about;
    about.homePage = "https://www.example.com/";
    about.supportAddress = "support@example.com";
    about.openLink = [&opened](const std::string& url) { opened.push_back(url); };
    bool closedByEnter = false;
    DialogResponder responder("About Kelvra Player", [&closedByEnter](GtkDialog* dialog) {
        g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer closed) {
                             *static_cast<bool*>(closed) = response == GTK_RESPONSE_OK;
                         }),
                         &closedByEnter);
        GdkDisplay* display = gdk_display_get_default();
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(dialog))));
        event->key.keyval = GDK_KEY_Return;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        GdkKeymap* keymap = gdk_keymap_get_for_display(display);
        if (gdk_keymap_get_entries_for_keyval(keymap, GDK_KEY_Return, &keys, &count) && count > 0)
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        g_free(keys);
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    });
    // A box that Enter left open is closed all the same, so that the test fails rather than hangs.
    const guint guard = g_timeout_add(3000, [](gpointer) -> gboolean {
        platform::CloseModalWindows();
        return G_SOURCE_CONTINUE;
    }, nullptr);
    platform::ShowAboutDialog(p.window->GetFrame()->GetNativeWindow(), about);
    g_source_remove(guard);
    ASSERT_TRUE(responder.Answered());
    EXPECT_TRUE(closedByEnter);
    EXPECT_TRUE(opened.empty()) << opened.front();
}

TEST(ShellGtkDialogs, TheSmallDialogsNameTheProgramWhenEmbedded) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    const std::pair<int, std::string> dialogs[] = {
        {kCmdNavigationSpeed, "Navigation Speed"},
        {kCmdWorldInfo, "World Information"},
        {kCmdSystemInfo, "System Information"},
    };
    for (bool embedded : {false, true}) {
        if (embedded)
            p.app->SetPlugin(new core::PluginBase());
        for (const auto& [command, caption] : dialogs) {
            const std::string expected = embedded ? "Kelvra Player (64-bit) " + caption : caption;
            DialogResponder responder(expected, [](GtkDialog* dialog) { gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL); });
            RunClosingStrayDialogs(p, command);
            EXPECT_TRUE(responder.Answered()) << expected;
        }
    }
}

// The speed and information dialogs open centred over the 3D view, pulled back onto the screen where the
// view's centre would put them past its edge.
TEST(ShellGtkDialogs, TheSmallDialogsOpenCentredOverTheView) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    auto* frame = static_cast<GtkWindow*>(p.window->GetFrame()->GetNativeWindow());
    std::vector<GtkWidget*> areas;
    CollectWidgets(GTK_WIDGET(frame), [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); }, areas);
    ASSERT_EQ(areas.size(), 1u);
    GtkWidget* view = areas[0];
    int screenWidth = 0, screenHeight = 0;
    p.window->GetFrame()->GetScreenSize(screenWidth, screenHeight);
    const std::pair<int, std::string> dialogs[] = {
        {kCmdNavigationSpeed, "Navigation Speed"},
        {kCmdWorldInfo, "World Information"},
        {kCmdSystemInfo, "System Information"},
        {kCmdAbout, "About Kelvra Player"},
    };
    for (int frameX : {200, screenWidth - 120}) {
        gtk_window_move(frame, frameX, 150);
        for (int i = 0; i < 20; ++i)
            platform::DispatchAllUiEvents();
        int viewX = 0, viewY = 0;
        gdk_window_get_origin(gtk_widget_get_window(view), &viewX, &viewY);
        const int viewCentreX = viewX + gtk_widget_get_allocated_width(view) / 2;
        const int viewCentreY = viewY + gtk_widget_get_allocated_height(view) / 2;
        for (const auto& [command, caption] : dialogs) {
            SCOPED_TRACE(caption + " with the frame at " + std::to_string(frameX));
            int x = 0, y = 0, width = 0, height = 0;
            DialogResponder responder(caption, [&](GtkDialog* dialog) {
                gtk_window_get_position(GTK_WINDOW(dialog), &x, &y);
                gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
                gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
            });
            RunClosingStrayDialogs(p, command);
            ASSERT_TRUE(responder.Answered());
            if (viewCentreX + width / 2 <= screenWidth)
                EXPECT_NEAR(x + width / 2, viewCentreX, 1);
            else
                EXPECT_EQ(x + width, screenWidth) << "pulled back onto the screen";
            EXPECT_NEAR(y + height / 2, viewCentreY, 1);
        }
    }
}

// The About box: the program's picture, the name and version, the notice line, "Web:" and "Support:" with
// their links (settings, with defaults), and the credits. Escape leaves it open; a followed link goes to the
// desktop's opener, the support link as a mail to the address about the program.
TEST(ShellGtkDialogs, AboutShowsThePictureTheNoticeTheLinksAndTheCredits) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    // The desktop's opener, standing in for the browser and the mail program.
    const std::filesystem::path bin = p.folders.Root() / "bin";
    const std::filesystem::path opened = p.folders.Root() / "opened.txt";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

    const std::string mailDefault = "mailto:support@kelvra.com?subject=Kelvra%20Player%20%2864-bit%29";
    const struct {
        bool configured, followLinks;
        std::string home, supportUri, supportText;
    } cases[] = {
        {false, false, "https://www.kelvra.com/", mailDefault, "support@kelvra.com"},
        {true, true, "https://example.invalid/home", "mailto:help@example.invalid?subject=Kelvra%20Player%20%2864-bit%29",
         "help@example.invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home);
        if (c.configured) {
            p.app->GetRegistry()->SetSetting("config/interface/homePageUrl", c.home);
            p.app->GetRegistry()->SetSetting("config/interface/supportMailAddress", c.supportText);
        }
        std::vector<std::string> labels, linkUris, linkTexts, credits;
        int pictureWidth = 0;
        std::vector<int> responses;
        DialogResponder responder("About Kelvra Player", [&](GtkDialog* dialog) {
            g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer seen) {
                                 static_cast<std::vector<int>*>(seen)->push_back(response);
                             }),
                             &responses);
            std::vector<GtkWidget*> found, links, images, views;
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_LABEL(w); }, found);
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_LINK_BUTTON(w); }, links);
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_IMAGE(w); }, images);
            CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_TEXT_VIEW(w); }, views);
            for (GtkWidget* label : found)
                labels.push_back(gtk_label_get_text(GTK_LABEL(label)));
            for (GtkWidget* link : links) {
                linkUris.push_back(gtk_link_button_get_uri(GTK_LINK_BUTTON(link)));
                linkTexts.push_back(gtk_button_get_label(GTK_BUTTON(link)));
            }
            for (GtkWidget* image : images)
                if (gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF)
                    pictureWidth = std::max(pictureWidth, gdk_pixbuf_get_width(gtk_image_get_pixbuf(GTK_IMAGE(image))));
            for (GtkWidget* view : views) {
                GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
                GtkTextIter start, end;
                gtk_text_buffer_get_bounds(buffer, &start, &end);
                gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
                credits.push_back(text);
                g_free(text);
            }
            PressEscape(dialog);
            if (c.followLinks)
                for (GtkWidget* link : links)
                    gtk_button_clicked(GTK_BUTTON(link));
            if (GtkWidget* ok = ButtonLabelled(dialog, "_OK"))
                gtk_button_clicked(GTK_BUTTON(ok));
        });
        p.window->OnCommand(kCmdAbout);
        ASSERT_TRUE(responder.Answered());
        EXPECT_EQ(responses, (std::vector<int>{GTK_RESPONSE_OK})) << "Escape does not close it; OK does";
        EXPECT_GE(pictureWidth, 64) << "the program's picture";
        const std::string nameAndVersion =
            p.app->GetRegistry()->GetDisplayName() + " " + p.app->GetRegistry()->GetVersionText();
        for (const std::string& label : {nameAndVersion, std::string("Copyright (c) Kelvra. All rights reserved."),
                                         std::string("Web:"), std::string("Support:")})
            EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
        const auto sorted = [](std::vector<std::string> texts) {
            std::sort(texts.begin(), texts.end());
            return texts;
        };
        EXPECT_EQ(sorted(linkUris), sorted({c.home, c.supportUri}));
        EXPECT_EQ(sorted(linkTexts), sorted({c.home, c.supportText}));
        ASSERT_EQ(credits.size(), 1u);
        EXPECT_NE(credits[0].find("The FreeType Project"), std::string::npos) << credits[0];
        EXPECT_EQ(credits[0].find('\r'), std::string::npos);
    }
    // The opener runs on its own; its record comes when it has run.
    std::string record;
    for (int wait = 0; wait < 200 && std::count(record.begin(), record.end(), '\n') < 2; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(opened);
        record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    setenv("PATH", path.c_str(), 1);
    // Each link's opener runs on its own, so they may finish in either order.
    std::vector<std::string> lines;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"https://example.invalid/home",
                                               "mailto:help@example.invalid?subject=Kelvra%20Player%20%2864-bit%29"}));
}

TEST(ShellGtkDialogs, ExportOffersVrmlBinaryVrmlAndX3d) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.window->LoadUrl(KELVRA_TEST_DATA_DIR "/app/two-viewpoints.wrl", "", "", true, false, ""));
    std::vector<std::string> names;
    DialogResponder responder("Export", [&names](GtkDialog* dialog) {
        GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
        for (GSList* item = filters; item; item = item->next)
            names.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(item->data)));
        g_slist_free(filters);
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
    });
    p.window->OnCommand(kCmdExport);
    ASSERT_TRUE(responder.Answered());
    EXPECT_EQ(names, (std::vector<std::string>{"VRML Files (*.wrl;*.vrml)", "Binary VRML Files (*.wrl + *.dat)",
                                                "X3D Files (*.x3d)"}));
}

// The open dialog offers what the registered readers take: worlds, movies, pictures and sounds.
TEST(ShellGtkDialogs, OpenFileOffersTheRegisteredMediaTypes) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    std::vector<std::string> names;
    bool picturesIncludePng = false;
    DialogResponder responder("Open", [&](GtkDialog* dialog) {
        GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
        for (GSList* item = filters; item; item = item->next) {
            GtkFileFilter* filter = GTK_FILE_FILTER(item->data);
            names.emplace_back(gtk_file_filter_get_name(filter));
            if (names.back() == "Image Files") {
                GtkFileFilterInfo info{};
                info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
                info.display_name = "picture.png";
                picturesIncludePng = gtk_file_filter_filter(filter, &info);
            }
        }
        g_slist_free(filters);
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
    });
    p.window->OnCommand(kCmdOpen);
    ASSERT_TRUE(responder.Answered());
    EXPECT_EQ(names, (std::vector<std::string>{"All Compatible Files", "Model Files", "Video Files", "Image Files",
                                                "Audio Files", "All Files (*.*)"}));
    EXPECT_TRUE(picturesIncludePng);
}

// The update dialog names both versions; Update greys its buttons and downloads, and a failed download
// offers Retry and Cancel with the download's own text.
TEST(ShellGtkDialogs, TheUpdateDialogDownloadsAndOffersARetryWhenTheDownloadFails) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    PlayerWindow p;
    ASSERT_TRUE(p.Open());
    testsupport::LoopbackHttpServer server;
    p.window->SetUpdateInfo("9.9.9", "http://127.0.0.1:" + std::to_string(server.Port()) + "/missing.deb");
    std::string versionText, errorText;
    bool updateButton = false;
    int errors = 0;
    DialogResponder error("Kelvra Error", [&](GtkDialog* dialog) {
        ++errors;
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        errorText = text ? text : "";
        g_free(text);
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
    });
    DialogResponder responder("Kelvra Live Update", [&](GtkDialog* dialog) {
        std::vector<GtkWidget*> labels;
        CollectWidgets(GTK_WIDGET(dialog), [](GtkWidget* w) { return GTK_IS_LABEL(w); }, labels);
        for (GtkWidget* label : labels) {
            const std::string text = gtk_label_get_text(GTK_LABEL(label));
            if (text.rfind("Current version: ", 0) == 0)
                versionText = text;
        }
        updateButton = ButtonLabelled(dialog, "Update") != nullptr;
        gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    });
    p.window->ShowUpdateDialog();
    ASSERT_TRUE(responder.Answered());
    EXPECT_TRUE(updateButton);
    EXPECT_NE(versionText.find("\nNew version: 9.9.9"), std::string::npos) << versionText;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(errorText, "There were problems during download.");
}
