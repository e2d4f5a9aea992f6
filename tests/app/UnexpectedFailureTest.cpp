#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/AppTestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/module/PhysicsEngineBase.h"
#include "platform/gtk/UiFrame.h"

// A failure nobody expected inside a frame ends the run with one error box, whether the frame ran from the
// program's own loop or behind a modal dialog; the program then shuts down as usual.
namespace {

using namespace core::ui;

// A physics engine that throws from its step: the frame runs it every frame while it is set.
class ThrowingPhysics final : public core::PhysicsEngineBase {
public:
    bool Step() override { throw std::runtime_error("broken step"); }
    bool CreateContacts() override { return true; }
    bool AddBodyCollection(core::NodeBase*) override { return true; }
    bool RemoveBodyCollection(core::NodeBase*) override { return true; }
    bool AddCollisionCollection(core::NodeBase*) override { return true; }
    bool RemoveCollisionCollection(core::NodeBase*) override { return true; }
    bool IsEmpty() override { return false; }
};

struct ErrorBoxes {
    int shown = 0;
    std::string text;
};

// Counts the visible error boxes titled "Kelvra Player Error" and answers each one; other dialogs are
// left open for `closeOthersAfter` ticks.
gboolean AnswerErrorBoxes(gpointer data) {
    auto* boxes = static_cast<ErrorBoxes*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* each = windows; each; each = each->next) {
        GtkWindow* window = GTK_WINDOW(each->data);
        const gchar* title = gtk_window_get_title(window);
        if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_visible(GTK_WIDGET(window)) || !title ||
            std::string(title) != "Kelvra Player Error")
            continue;
        ++boxes->shown;
        gchar* text = nullptr;
        g_object_get(window, "text", &text, nullptr);
        boxes->text = text ? text : "";
        g_free(text);
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

// Runs in a process of its own (the failure mark is never cleared): opens the player, breaks its frames
// (behind the World Information box when `behindDialog`) and exits 0 when the run ended as it should.
int RunWithBrokenFrames(bool behindDialog) {
    apptest::UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    app->Start(0, true);
    if (!app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240))
        return 10;
    core::Registry* registry = app->GetRegistry();
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    core::WindowManager* manager = registry->GetWindowManager();
    manager->SetFrameLimit(3);
    app->Run();
    if (core::Application::HasFailed())
        return 11;

    ErrorBoxes boxes;
    const guint answering = g_timeout_add(50, AnswerErrorBoxes, &boxes);
    struct Breaker {
        core::Registry* registry;
        core::MainWindow* window;
        bool behindDialog;
    } breaker{registry, window, behindDialog};
    g_timeout_add(100, [](gpointer data) -> gboolean {
        auto* breaker = static_cast<Breaker*>(data);
        breaker->registry->SetPhysicsEngine(new ThrowingPhysics());
        if (breaker->behindDialog)
            breaker->window->OnCommand(kCmdWorldInfo);
        return G_SOURCE_REMOVE;
    }, &breaker);
    // Should the failure never end the loop, this does, and the check below fails.
    const guint guard = g_timeout_add(15000, [](gpointer manager) -> gboolean {
        platform::CloseModalWindows();
        static_cast<core::WindowManager*>(manager)->Quit();
        return G_SOURCE_REMOVE;
    }, manager);
    manager->SetFrameLimit(0);
    registry->TakeLogText();
    app->Run();
    g_source_remove(guard);
    g_source_remove(answering);
    registry->SetPhysicsEngine(nullptr);
    const std::string log = registry->TakeLogText();
    if (boxes.shown != 1)
        return 20 + boxes.shown;
    if (boxes.text != "Kelvra Player encountered an unknown problem and is shutting down.")
        return 30;
    if (log.find("Kelvra Player performed an illegal operation and is shutting down.") == std::string::npos)
        return 31;
    if (!core::Application::HasFailed())
        return 32;
    app.reset();
    return 0;
}

TEST(UnexpectedFailure, AFrameThatThrowsEndsTheRunWithOneErrorBoxAndAnOrdinaryShutdown) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunWithBrokenFrames(false)), testing::ExitedWithCode(0), "") << "frame of the loop";
    EXPECT_EXIT(std::exit(RunWithBrokenFrames(true)), testing::ExitedWithCode(0), "") << "frame behind a dialog";
}

} // namespace
