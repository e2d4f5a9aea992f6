#pragma once

#include <functional>
#include <string>

namespace control {

// The control's own dialogs, over GTK. Each is modal and returns when the user closed it.

// "About Kelvra Control": "Kelvra Control, Version 1.0" and an OK button.
void ShowAboutBox();

// The standard file chooser for a world file. `filter` is the engine's open-file filter: pairs of a
// description and a pattern list ("*.wrl;*.x3d"), each part ended by a NUL. False when cancelled.
bool ChooseWorldFile(const std::string& filter, std::string& path);

enum class DialogResult { Confirmed, Cancelled, Unavailable };

// The property page "General": "Url :" with the text field (`field`, changed only when confirmed) and
// a "Browse" button, which hands the field's text to `browse` and shows what it leaves there.
DialogResult ShowPropertyPageDialog(std::string& field, const std::function<void(std::string&)>& browse);

} // namespace control
