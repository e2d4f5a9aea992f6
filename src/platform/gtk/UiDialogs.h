#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Small modal dialogs of the shell. Each returns at once (as cancelled) when the toolkit has no display.

// A one-line text entry, pre-filled with `text` and limited to `maxLength` characters; false when cancelled.
bool AskText(void* parent, const std::string& title, const std::string& prompt, std::string& text,
             int maxLength);
// A read-only, selectable text (world and system information, about).
void ShowTextDialog(void* parent, const std::string& title, const std::string& text);
// Yes (true) or no.
bool AskYesNo(void* parent, const std::string& title, const std::string& text);
// A folder chosen (or made) by the user; empty when cancelled.
std::string AskFolderName(void* parent, const std::string& title);
// The clipboard's text; empty when it holds none.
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

} // namespace platform
