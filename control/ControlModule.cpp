#include "ControlInterfaces.h"
#include "ControlRegistration.h"
#include "KelvraXCtrl.h"
#include "PropertyPage.h"

namespace control {

namespace {

// The class object of one of the library's classes; it keeps the library loaded while locked.
template <class Made>
class ClassFactory : public com::ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(com::IUnknown* outer, const Guid& iid, void** object) override {
        if (!object)
            return com::E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        com::ComPtr<Made> made = com::MakeObject<Made>();
        return made->QueryInterface(iid, object);
    }
    HRESULT LockServer(bool lock) override {
        LiveObjectCount() += lock ? 1 : -1;
        return com::S_OK;
    }

protected:
    void* FindInterface(const Guid& iid) override {
        return iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
    }
};

} // namespace

} // namespace control

using control::HRESULT;

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const com::Guid& clsid,
                                                                             const com::Guid& iid, void** object) {
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    if (clsid == control::CLSID_KelvraX)
        return com::MakeObject<control::ClassFactory<control::KelvraXCtrl>>()->QueryInterface(iid, object);
    if (clsid == control::CLSID_KelvraXPropPage)
        return com::MakeObject<control::ClassFactory<control::PropertyPage>>()->QueryInterface(iid, object);
    return control::CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return control::LiveObjectCount() == 0 ? com::S_OK : com::S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    return control::RegisterControlLibrary();
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    return control::UnregisterControlLibrary();
}
