#pragma once

#include "ControlInterfaces.h"

#include <string>
#include <vector>

namespace core {
class KeyStore;
}

namespace control {

// "{EB52A3B6-B1E6-4C36-8B07-B2EF74BA77E7}": upper-case hexadecimal in braces.
std::string GuidText(const Guid& guid);

// One class of the library as registration describes it.
struct RegisteredClass {
    Guid clsid;
    std::string typeName;
    // Empty for a class without one (the property page).
    std::string progId;
    bool isControl = false;
};

// The library's own classes: the control and its property page.
const std::vector<RegisteredClass>& ControlLibraryClasses();

// Writes the library's entries into the key store (application id, type library, classes, the control's
// categories) and makes the launcher beside the library the desktop's handler of VRML and X3D files.
// S_OK, SELFREG_E_TYPELIB when the type library's entries cannot be saved, SELFREG_E_CLASS when the
// classes' cannot. Writing them again leaves the same entries.
HRESULT RegisterControlLibrary();
// Removes what RegisterControlLibrary wrote into the key store; the file types stay.
HRESULT UnregisterControlLibrary();

// The same two on a given store, with the library's folder (ending in '/') given: the parts tests
// and installers reach directly. File types are not touched here.
HRESULT WriteRegistration(core::KeyStore& store, const std::string& libraryFolder);
HRESULT RemoveRegistration(core::KeyStore& store);

} // namespace control
