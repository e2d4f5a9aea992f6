#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Small modal dialogs of the shell. Each returns at once (as cancelled) when the toolkit has no display.

// A one-line text entry, pre-filled with `text` and limited to `maxLength` characters; false when cancelled.
// With a maximum width the user can make the dialog as wide as that and as narrow as the minimum width (or
// its buttons' row, when that is wider), the entry following, but never taller or shorter. `programIcon` gives
// the dialog the program's icon.
bool AskText(void* parent, const std::string& title, const std::string& prompt, std::string& text,
             int maxLength, const std::string& acceptLabel = "_OK", int minimumWidth = 0, int maximumWidth = 0,
             bool programIcon = false);
// A read-only, selectable text (system information); Escape does not close it.
void ShowTextDialog(void* parent, const std::string& title, const std::string& text);
// World Information: the world's title, its info text and its file name, each under its label ("Title:",
// "Info:", "Filename:"), the last two in read-only fields whose text can be selected and copied. Escape
// does not close it.
struct UiWorldInformation {
    std::string title;
    std::string info;
    std::string fileName;
};
void ShowWorldInformationDialog(void* parent, const std::string& caption, const UiWorldInformation& world);
// The About box: the program's picture, the name and version, a fixed notice line, the home page and the
// support address as links (handed to `openLink`: the page's address, and a "mailto:" address with the
// subject), and the credits. OK or the window's close button close it; Escape does not.
struct UiAboutBox {
    std::string nameAndVersion;
    std::string notice;
    std::string homePage;
    std::string supportAddress;
    std::string supportSubject;
    std::string credits;
    std::function<void(const std::string& url)> openLink;
};
void ShowAboutDialog(void* parent, const UiAboutBox& about);
// Yes (true) or no.
bool AskYesNo(void* parent, const std::string& title, const std::string& text);
// A warning box above every window with Retry and Cancel: true for Retry.
bool AskRetryCancel(void* parent, const std::string& title, const std::string& text);
// The update dialog "Kelvra Live Update": the notice, a progress bar, the version text, Update and Cancel.
// Update greys both buttons, says that the update downloads and runs `update`, which reports the bar's
// position (0 to 100) as it goes and owns any question it asks (parented to the window it is handed); the
// dialog then closes. True when Update was pressed.
struct UiUpdateDialog {
    std::string versionText;
    std::function<void(void* window, const std::function<void(int position)>& setProgress)> update;
};
bool RunUpdateDialog(void* parent, const UiUpdateDialog& dialog);
// A folder chosen (or made) by the user; empty when cancelled.
std::string AskFolderName(void* parent, const std::string& title);
// The clipboard's text; empty when it holds none or its owner does not answer within two seconds.
std::string GetClipboardText();

// A dialog of rows that each show a value with a button that raises it and one that lowers it, and a
// Reset button; `valueText` is asked again after every change. True for OK, false for Cancel or close.
struct UiStepDialog {
    std::vector<std::string> rowLabels;
    std::function<std::string(int row)> valueText;
    std::function<void(int row, bool up)> step;
    std::function<void()> reset;
};
bool RunStepDialog(void* parent, const std::string& title, const UiStepDialog& dialog);

// A dialog that arranges a list from a pool: the pool on the left, the list on the right, with Add,
// Remove, Move Up, Move Down, Reset and Close. Rows are asked afresh after every change; each action
// answers whether it changed anything, and the selection follows the moved or added row.
struct UiListCustomizer {
    std::function<std::vector<std::string>()> pool;
    std::function<std::vector<std::string>()> list;
    std::function<bool(int poolRow, int beforeListRow)> add;
    std::function<bool(int listRow)> remove;
    std::function<bool(int listRow, int delta)> move;
    std::function<void()> reset;
    // After each change, to show it at once.
    std::function<void()> changed;
};
// Returns when the dialog is closed; at once without a display.
void RunListCustomizeDialog(void* parent, const std::string& title, const std::string& poolLabel,
                            const std::string& listLabel, const UiListCustomizer& customizer);

// The graphics-driver warning: the message in bold, the driver download link (handed to `openLink`), the
// information lines and a "Do not show this warning again" box. Shown only while the toolkit runs (false
// otherwise, nothing shown). `doNotShowAgain` is true only when the box was ticked at OK; closing the
// window leaves it false.
bool ShowDriverWarning(void* parent, const std::string& message, const std::string& url,
                       const std::string& information, const std::function<void(const std::string&)>& openLink,
                       bool& doNotShowAgain);

} // namespace platform
