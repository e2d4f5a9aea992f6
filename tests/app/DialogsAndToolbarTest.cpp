#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

#include "app/AppTestSupport.h"
#include "app/ShellDialogs.h"
#include "app/ToolbarLayout.h"
#include "app/WindowMessages.h"
#include "platform/gtk/UiFrame.h"
#include "services/Registry.h"
#include "support/GtkWidgetSearch.h"

namespace {

namespace fs = std::filesystem;

TEST(ShellDialogs, OpenLocationStartsFromAWorldOnTheClipboardOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/world.wrl", "/home/u/world.wrl"},
        {"http://x/a.x3d", "http://x/a.x3d"},
        {"movie.mp4", "movie.mp4"},
        {"/home/u/WORLD.WRL", "http://"},
        {"a.x3dv", "http://"},
        {".wrl", "http://"},
        {"", "http://"},
    };
    for (const auto& [clipboard, expected] : cases)
        EXPECT_EQ(core::OpenLocationDefault(clipboard), expected) << clipboard;
}

TEST(ShellDialogs, InternetShortcutAndWorldInformationTexts) {
    const std::pair<std::string, std::string> shortcuts[] = {
        {"[InternetShortcut]\r\nURL=http://x/w.wrl\r\nModified=0\r\n", "http://x/w.wrl"},
        {"[InternetShortcut]\nURL=file:///a b.wrl\n", "file:///a b.wrl"},
        {"[InternetShortcut]\nIcon=1\n", ""},
    };
    for (const auto& [text, url] : shortcuts)
        EXPECT_EQ(core::ParseInternetShortcut(text), url);

    EXPECT_EQ(core::WorldInformationFileName(""), "No file loaded");
    EXPECT_EQ(core::WorldInformationFileName("file:///w.wrl"), "file:///w.wrl");
    EXPECT_EQ(core::WorldInformationInfoText({"one", "two", "three"}), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(core::WorldInformationInfoText({}), "");
}

TEST(ShellDialogs, SpeedDialogDoublesHalvesResetsAndCancelPutsBack) {
    float speed = 1.0f, rotation = 1.0f;
    core::SpeedDialogModel dialog(&speed, &rotation, 1.5f);
    using Row = core::SpeedDialogModel::Row;
    EXPECT_EQ(dialog.Text(Row::kMovement), "1.5");
    dialog.Step(Row::kMovement, true);
    EXPECT_EQ(dialog.Text(Row::kMovement), "3");
    dialog.Step(Row::kMovement, false);
    dialog.Step(Row::kMovement, false);
    EXPECT_EQ(dialog.Text(Row::kMovement), "0.75");
    dialog.Step(Row::kRotation, true);
    dialog.Step(Row::kRotation, true);
    EXPECT_EQ(dialog.Text(Row::kRotation), "4");
    dialog.Cancel();
    EXPECT_EQ(speed, 1.0f);
    EXPECT_EQ(rotation, 1.0f);

    // Two significant digits on opening, six once that row changed; the other row keeps its opening text.
    core::SpeedDialogModel fast(&speed, &rotation, 100.0f);
    EXPECT_EQ(fast.Text(Row::kMovement), "1e+02");
    fast.Step(Row::kMovement, true);
    EXPECT_EQ(fast.Text(Row::kMovement), "200");
    fast.Reset();
    EXPECT_EQ(speed, 1.0f);
    rotation = 128.0f;
    core::SpeedDialogModel rows(&speed, &rotation, 1.234f);
    rows.Step(Row::kRotation, false);
    EXPECT_EQ(rows.Text(Row::kRotation), "64");
    EXPECT_EQ(rows.Text(Row::kMovement), "1.2");
    rows.Step(Row::kMovement, true);
    EXPECT_EQ(rows.Text(Row::kMovement), "2.468");
    rotation = 128.0f;
    core::SpeedDialogModel other(&speed, &rotation, 1.0f);
    other.Step(Row::kMovement, true);
    EXPECT_EQ(other.Text(Row::kRotation), "1.3e+02");
    other.Reset();
    EXPECT_EQ(other.Text(Row::kMovement), "1");
    EXPECT_EQ(other.Text(Row::kRotation), "1");
    rotation = 1.0f;

    // Without a navigable scene nothing changes.
    core::SpeedDialogModel none(nullptr, nullptr, 1.0f);
    none.Step(Row::kMovement, true);
    EXPECT_EQ(none.Text(Row::kMovement), "1");
}

TEST(ToolbarLayout, SavedInTheSettingsHiddenByAWorldUntilTheNextOne) {
    apptest::UserFolders folders;
    core::Registry registry;
    const std::string file = folders.Config() + "/options.xml";
    registry.SetConfigFile(file);
    core::ToolbarLayout layout(&registry);
    layout.Load();
    const std::vector<std::string> defaults = layout.Labels();
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults.front(), "Reload");
    EXPECT_TRUE(layout.Save()) << "an unchanged layout writes nothing";
    EXPECT_FALSE(fs::exists(file));

    layout.SetTextAndIcons(false, true);
    ASSERT_TRUE(layout.Save());
    EXPECT_TRUE(fs::exists(file));
    std::string element;
    EXPECT_TRUE(registry.GetSetting("config/toolbar/toolbarElement0", element));
    EXPECT_EQ(element, "Reload");
    bool text = true, bitmaps = false;
    registry.GetSetting("config/toolbar/showText", text);
    registry.GetSetting("config/toolbar/showBitmaps", bitmaps);
    EXPECT_FALSE(text);
    EXPECT_TRUE(bitmaps);

    // A world hides buttons: locked, never saved that way, and back with the next world.
    EXPECT_TRUE(layout.HideButtonByName("Fly"));
    EXPECT_FALSE(layout.HideButtonByName("fly"));
    layout.Lock();
    EXPECT_TRUE(layout.IsLocked());
    EXPECT_EQ(layout.Labels().size(), defaults.size() - 1);
    EXPECT_TRUE(layout.Save());
    EXPECT_TRUE(layout.RestoreAfterScene());
    EXPECT_EQ(layout.Labels(), defaults);
    EXPECT_FALSE(layout.ShowText());

    // A saved layout with an unknown label keeps the rest in order.
    core::Registry other;
    other.SetSetting<std::string>("config/toolbar/toolbarElement0", "Headlight");
    other.SetSetting<std::string>("config/toolbar/toolbarElement1", "Gadget");
    other.SetSetting<std::string>("config/toolbar/toolbarElement2", "separator");
    other.SetSetting<std::string>("config/toolbar/toolbarElement3", "Reload");
    core::ToolbarLayout saved(&other);
    saved.Load();
    EXPECT_EQ(saved.Labels(), (std::vector<std::string>{"Headlight", "separator", "Reload"}));
    const std::vector<platform::UiToolButton> buttons = saved.Buttons();
    EXPECT_EQ(buttons[0].id, core::ui::kCmdHeadlight);
    EXPECT_TRUE(buttons[0].toggle);
    EXPECT_EQ(buttons[1].id, 0);
}

// Each text value of the saved key is a button, in order: a value of another type or a gap in the
// numbering ends nothing.
TEST(ToolbarLayout, ASavedLayoutSkipsValuesOfOtherTypesAndGaps) {
    core::Registry registry;
    registry.SetSetting<std::string>("config/toolbar/toolbarElement0", "Fullscreen");
    registry.SetSetting("config/toolbar/toolbarElement1", true);
    registry.SetSetting<std::string>("config/toolbar/toolbarElement2", "Walk");
    registry.SetSetting<std::string>("config/toolbar/toolbarElement4", "separator");
    registry.SetSetting<std::string>("config/toolbar/toolbarElement5", "Reload");
    registry.SetSetting("config/toolbar/showText", false);
    core::ToolbarLayout layout(&registry);
    layout.Load();
    EXPECT_EQ(layout.Labels(), (std::vector<std::string>{"Fullscreen", "Walk", "separator", "Reload"}));
    EXPECT_FALSE(layout.ShowText());
}

TEST(ShellDialogs, ViewpointNameKeepsAtMost255WholeCharacters) {
    const std::string accented = "\xC3\xA9"; // one character in two bytes
    std::string accents;
    for (int i = 0; i < 300; ++i)
        accents += accented;
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"unnamed viewpoint", "unnamed viewpoint"},
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(300, 'a'), std::string(255, 'a')},
        {accents, accents.substr(0, 510)},
        {std::string(254, 'a') + accented + "b", std::string(254, 'a') + accented},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(core::ViewpointNameFromEntry(typed), expected) << typed.size();
}

// Every button the user can put on the toolbar shows its picture at the toolbar's size: adding them all
// leaves the toolbar as tall as the default one, in each style.
TEST(ToolbarLayout, EveryButtonKeepsTheToolbarsHeight) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    core::ToolbarLayout layout(nullptr);
    layout.ResetToDefaults();
    const std::vector<platform::UiToolButton> defaults = layout.Buttons();
    while (layout.Addable().size() > 1)
        ASSERT_TRUE(layout.Insert(1, layout.Labels().size()));
    auto frame = platform::UiFrame::Create("toolbar", -1, -1, 320, 240, {}, defaults, true, true, {});
    ASSERT_TRUE(frame);
    GtkWidget* toolbar = testsupport::FindWidget(static_cast<GtkWidget*>(frame->GetNativeWindow()),
                                                 [](GtkWidget* w) { return GTK_IS_TOOLBAR(w); });
    ASSERT_NE(toolbar, nullptr);
    const auto height = [&] {
        gint minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(toolbar, &minimum, &natural);
        return natural;
    };
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "text and icons" : "icons");
        frame->SetToolbar(defaults, text, true);
        const gint usual = height();
        frame->SetToolbar(layout.Buttons(), text, true);
        EXPECT_EQ(height(), usual);
    }
}

TEST(ToolbarLayout, CustomizingAddsRemovesAndMovesAndIsSavedInOrder) {
    apptest::UserFolders folders;
    core::Registry registry;
    registry.SetConfigFile(folders.Config() + "/options.xml");
    core::ToolbarLayout layout(&registry);
    layout.Load();
    const std::vector<std::string> defaults = layout.Labels();
    // Every button but the recording settings is shown by default.
    EXPECT_EQ(layout.Addable(), (std::vector<std::string>{"separator", "Video"}));

    ASSERT_TRUE(layout.Remove(0)); // Reload
    EXPECT_EQ(layout.Addable(), (std::vector<std::string>{"separator", "Reload", "Video"}));
    ASSERT_TRUE(layout.Insert(1, 99)); // past the end: appended
    EXPECT_EQ(layout.Labels().back(), "Reload");
    ASSERT_TRUE(layout.Insert(0, 0)); // a separator first
    EXPECT_EQ(layout.Labels().front(), "separator");
    EXPECT_EQ(layout.Addable(), (std::vector<std::string>{"separator", "Video"}));
    ASSERT_TRUE(layout.Move(0, 1));
    EXPECT_EQ(layout.Labels()[1], "separator");
    EXPECT_FALSE(layout.Move(0, -1));
    EXPECT_FALSE(layout.Move(layout.Labels().size() - 1, 1));
    EXPECT_FALSE(layout.Move(0, 2));
    EXPECT_FALSE(layout.Remove(layout.Labels().size()));
    EXPECT_FALSE(layout.Insert(2, 0)) << "Reload is shown again: only two buttons can be added";

    const std::vector<std::string> arranged = layout.Labels();
    ASSERT_TRUE(layout.Save());
    EXPECT_TRUE(fs::exists(folders.Config() + "/options.xml"));
    core::ToolbarLayout again(&registry);
    again.Load();
    EXPECT_EQ(again.Labels(), arranged);

    // A world's hiding locks the layout against the dialog.
    ASSERT_TRUE(layout.HideButtonByName("Walk"));
    layout.Lock();
    const std::vector<std::string> hidden = layout.Labels();
    EXPECT_FALSE(layout.Remove(0));
    EXPECT_FALSE(layout.Insert(0, 0));
    EXPECT_FALSE(layout.Move(1, -1));
    EXPECT_EQ(layout.Labels(), hidden);
    ASSERT_TRUE(layout.RestoreAfterScene());
    layout.ResetToDefaults();
    EXPECT_EQ(layout.Labels(), defaults);
}

} // namespace
