#pragma once

#include <string>

namespace com {
class IDispatch;
}

namespace control {
class EngineBinding;
}

namespace control::sai {

// The page's browser object for the engine of `binding`; relative URLs the page asks for are resolved
// against `pageUrl`. Every call makes a new object, and the caller owns its one reference. Null when the
// engine library has no scene-access entry. The object and every object it hands out stop using the
// engine once the binding ends scene access (EngineBinding::EndSceneAccess or its destructor).
com::IDispatch* CreateBrowserObject(const EngineBinding& binding, const std::string& pageUrl = std::string());
// A browser object of a control that has no engine yet: it has no engine link.
com::IDispatch* CreateUnlinkedBrowserObject(const std::string& pageUrl);

} // namespace control::sai
