#include "ControlRegistration.h"

#include "EngineBinding.h"
#include "sai/SAIClassTable.h"

#include "services/util/KeyStore.h"

#include <dlfcn.h>

#include <cstdio>

namespace control {

namespace {

constexpr const char* kLibraryFile = "libKelvraEngineX.so";
constexpr const char* kEngineFile = "libKelvraEngine.so";
// The type library carries and is registered as 5.0; the control asks for 5.8, which a lookup of the same
// major version answers with it.
constexpr const char* kTypeLibraryVersion = "5.0";
constexpr const char* kControlTypeLibraryVersion = "5.8";
constexpr const char* kMiscStatus = "131473"; // 0x20191
constexpr Guid kCategorySafeForScripting{0x7DD95801u, 0x9882u, 0x11CFu, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
constexpr Guid kCategorySafeForInitializing{0x7DD95802u, 0x9882u, 0x11CFu, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

std::string ClassKey(const Guid& clsid) { return "CLSID\\" + GuidText(clsid); }

void WriteCategory(core::KeyStore& store, const Guid& category, const char* description, const Guid& clsid) {
    store.SetString("Component Categories\\" + GuidText(category), "409", description);
    store.SetString(ClassKey(clsid) + "\\Implemented Categories\\" + GuidText(category), "", "");
}

// Makes the launcher beside the library the desktop's handler of world files, through the engine's
// file-type registration (a shared-mime-info package, a desktop entry and mimeapps.list defaults).
bool RegisterFileAssociations(const std::string& libraryFolder) {
    void* engine = dlopen((libraryFolder + kEngineFile).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!engine) {
        const char* reason = dlerror();
        std::fprintf(stderr, "Unable to load %s %s\n", kEngineFile, reason ? reason : "");
        return false;
    }
    using RegisterFunction = bool (*)(const char*);
    auto registerFileTypes = reinterpret_cast<RegisterFunction>(dlsym(engine, "RegisterWorldFileTypes"));
    const bool registered = registerFileTypes && registerFileTypes((libraryFolder + "KelvraPlayer").c_str());
    dlclose(engine);
    return registered;
}

// A scene-access class's entries: its ProgID, the version-independent ProgID and its class key, which is
// written anew each time.
void WriteSceneAccessClass(core::KeyStore& store, const sai::SAIClass& type, const std::string& library) {
    const std::string progId = type.progId;
    const std::string independent = sai::VersionIndependentProgId(type);
    const std::string classText = independent.substr(independent.find('.') + 1) + " Class";
    const std::string clsid = GuidText(type.clsid);
    store.SetString(progId, "", classText);
    store.SetString(progId + "\\CLSID", "", clsid);
    store.SetString(independent, "", classText);
    store.SetString(independent + "\\CLSID", "", clsid);
    store.SetString(independent + "\\CurVer", "", progId);
    const std::string key = ClassKey(type.clsid);
    store.RemoveKey(key);
    store.SetString(key, "", classText);
    const std::string coclass = type.coclass;
    if (coclass == "X3DBrowser" || coclass == "X3DRoute")
        store.SetString(key, "AppID", "");
    store.SetString(key + "\\ProgID", "", progId);
    store.SetString(key + "\\VersionIndependentProgID", "", independent);
    store.SetString(key + "\\Programmable", "", "");
    store.SetString(key + "\\InprocServer32", "", library);
    store.SetString(key + "\\InprocServer32", "ThreadingModel", "Apartment");
    // The image list names a type library of its own that is not shipped.
    store.SetString(key + "\\TypeLib", "",
                    coclass == "X3DMFImage" ? "{F119106B-5D4C-4B4A-93C2-4D5C7646E21A}" : GuidText(LIBID_KelvraXLib));
}

void RemoveSceneAccessClass(core::KeyStore& store, const sai::SAIClass& type) {
    store.RemoveKey(type.progId);
    store.RemoveKey(sai::VersionIndependentProgId(type));
    store.RemoveKey(ClassKey(type.clsid));
}

} // namespace

std::string GuidText(const Guid& guid) {
    char text[40];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1, guid.data2,
                  guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                  guid.data4[6], guid.data4[7]);
    return text;
}

const std::vector<RegisteredClass>& ControlLibraryClasses() {
    static const std::vector<RegisteredClass> classes = {
        {CLSID_KelvraX, "Kelvra Control", "KELVRAX.KelvraXCtrl.1", true},
        {CLSID_KelvraXPropPage, "Kelvra Property Page", "", false},
    };
    return classes;
}

HRESULT WriteRegistration(core::KeyStore& store, const std::string& libraryFolder) {
    const std::string library = libraryFolder + kLibraryFile;
    const std::string appId = GuidText(APPID_KelvraX);
    store.SetString("AppID\\" + appId, "", "KelvraX");
    store.SetString("AppID\\" + std::string(kLibraryFile), "AppID", appId);

    const std::string typeLibrary = "TypeLib\\" + GuidText(LIBID_KelvraXLib) + "\\" + kTypeLibraryVersion;
    store.SetString(typeLibrary, "", "KelvraXLib");
    store.SetString(typeLibrary + "\\0\\linux64", "", library);
    store.SetString(typeLibrary + "\\FLAGS", "", "0");
    store.SetString(typeLibrary + "\\HELPDIR", "", libraryFolder);
    size_t count = 0;
    const sai::SAIClass* sceneAccess = sai::SAIClasses(count);
    for (size_t i = 0; i < count; ++i)
        WriteSceneAccessClass(store, sceneAccess[i], library);
    if (!store.Save())
        return SELFREG_E_TYPELIB;

    for (const RegisteredClass& registered : ControlLibraryClasses()) {
        const std::string key = ClassKey(registered.clsid);
        store.SetString(key, "", registered.typeName);
        store.SetString(key + "\\InprocServer32", "", library);
        store.SetString(key + "\\InprocServer32", "ThreadingModel", "Apartment");
        if (!registered.isControl)
            continue;
        store.SetString(key + "\\ProgID", "", registered.progId);
        store.SetString(key + "\\Control", "", "");
        store.SetString(key + "\\Insertable", "", "");
        store.SetString(key + "\\MiscStatus", "", "0");
        store.SetString(key + "\\MiscStatus\\1", "", kMiscStatus);
        store.SetString(key + "\\TypeLib", "", GuidText(LIBID_KelvraXLib));
        store.SetString(key + "\\Version", "", kControlTypeLibraryVersion);
        store.SetString(registered.progId, "", registered.typeName);
        store.SetString(registered.progId + "\\CLSID", "", GuidText(registered.clsid));
        WriteCategory(store, kCategorySafeForScripting, "Controls that are safely scriptable", registered.clsid);
        WriteCategory(store, kCategorySafeForInitializing, "Controls safely initializable from persistent data",
                      registered.clsid);
    }
    return store.Save() ? com::S_OK : SELFREG_E_CLASS;
}

HRESULT RemoveRegistration(core::KeyStore& store) {
    store.RemoveKey("AppID\\" + GuidText(APPID_KelvraX));
    store.RemoveKey("AppID\\" + std::string(kLibraryFile));
    store.RemoveKey("TypeLib\\" + GuidText(LIBID_KelvraXLib));
    size_t count = 0;
    const sai::SAIClass* sceneAccess = sai::SAIClasses(count);
    for (size_t i = 0; i < count; ++i)
        RemoveSceneAccessClass(store, sceneAccess[i]);
    if (!store.Save())
        return SELFREG_E_TYPELIB;
    // The categories themselves are shared with other programs' controls and stay.
    for (const RegisteredClass& registered : ControlLibraryClasses()) {
        store.RemoveKey(ClassKey(registered.clsid));
        if (!registered.progId.empty())
            store.RemoveKey(registered.progId);
    }
    return store.Save() ? com::S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterControlLibrary() {
    core::KeyStore store(core::KeyStore::DefaultPath());
    if (!store.Load())
        return SELFREG_E_TYPELIB;
    const std::string folder = EngineBinding::ControlFolder() + "/";
    const HRESULT result = WriteRegistration(store, folder);
    if (result != com::S_OK)
        return result;
    // A desktop that cannot take the file types keeps the control registered, as a failed single
    // association would.
    if (!RegisterFileAssociations(folder))
        std::fprintf(stderr, "Unable to register the VRML and X3D file types\n");
    return com::S_OK;
}

HRESULT UnregisterControlLibrary() {
    core::KeyStore store(core::KeyStore::DefaultPath());
    if (!store.Load())
        return SELFREG_E_TYPELIB;
    return RemoveRegistration(store);
}

} // namespace control
