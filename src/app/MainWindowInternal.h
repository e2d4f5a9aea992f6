#pragma once

// What the files of the main window share; included by them only.

namespace core {

class Avatar;
class Registry;
class SceneManager;

SceneManager* ScenesOfWindow(Registry* registry);
Avatar* CurrentAvatar(Registry* registry);

} // namespace core
