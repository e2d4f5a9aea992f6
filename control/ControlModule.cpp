#include "ControlInterfaces.h"
#include "ControlRegistration.h"
#include "KelvraXCtrl.h"
#include "PropertyPage.h"
#include "sai/SAIClassTable.h"

#include <mutex>
#include <vector>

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

// The class object of a scene-access class: it makes unlinked objects, as a page does by class id.
class SAIClassFactory : public com::ComObject<IClassFactory> {
public:
    explicit SAIClassFactory(const Guid& clsid) : m_clsid(clsid) {}
    HRESULT CreateInstance(com::IUnknown* outer, const Guid& iid, void** object) override {
        if (!object)
            return com::E_POINTER;
        *object = nullptr;
        // An outer object takes the inner IUnknown, and nothing else.
        if (outer && iid != com::IID_IUnknown)
            return CLASS_E_NOAGGREGATION;
        com::ComPtr<com::IDispatch> made = sai::CreateSAIObject(m_clsid);
        if (!made)
            return com::E_OUTOFMEMORY;
        if (!outer)
            return made->QueryInterface(iid, object);
        auto* inner = dynamic_cast<com::ComObject<com::IDispatch>*>(made.Get());
        if (!inner)
            return CLASS_E_NOAGGREGATION;
        made.Detach();
        *object = inner->AggregateInto(outer);
        return com::S_OK;
    }
    HRESULT LockServer(bool lock) override {
        LiveObjectCount() += lock ? 1 : -1;
        return com::S_OK;
    }

protected:
    void* FindInterface(const Guid& iid) override {
        return iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
    }

private:
    Guid m_clsid;
};

// Made on the first request for the class and kept while the library is loaded: every request for one
// class gets the same class object.
IClassFactory* SAIClassObject(const Guid& clsid) {
    const sai::SAIClass* type = sai::FindSAIClass(clsid);
    if (!type)
        return nullptr;
    size_t count = 0;
    const sai::SAIClass* classes = sai::SAIClasses(count);
    static std::mutex guard;
    static std::vector<com::ComPtr<IClassFactory>> objects(count);
    std::lock_guard<std::mutex> lock(guard);
    com::ComPtr<IClassFactory>& slot = objects[static_cast<size_t>(type - classes)];
    if (!slot)
        slot = com::ComPtr<IClassFactory>::Adopt(new SAIClassFactory(clsid));
    return slot.Get();
}

} // namespace

} // namespace control

using control::HRESULT;

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const com::Guid& clsid,
                                                                             const com::Guid& iid, void** object) {
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    // The control's and the page's class objects are the library's own, one each for its life.
    if (clsid == control::CLSID_KelvraX) {
        static const auto factory = com::MakeObject<control::ClassFactory<control::KelvraXCtrl>>();
        return factory->QueryInterface(iid, object);
    }
    if (clsid == control::CLSID_KelvraXPropPage) {
        static const auto factory = com::MakeObject<control::ClassFactory<control::PropertyPage>>();
        return factory->QueryInterface(iid, object);
    }
    if (control::IClassFactory* factory = control::SAIClassObject(clsid))
        return factory->QueryInterface(iid, object);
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
