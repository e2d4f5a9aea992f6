/*
 * Drives scripting objects by name and starts the engine that answers them. Call, Get and Put
 * choose the dispatch flag and go through Invoke, which turns the name into an id and then makes
 * the call. CallObject and ObjectOf turn a result into the next object to call, so lookups can be
 * chained from browser to scene to node to field. Page owns the engine and must outlive the calls
 * that need it, while PageListener is an object from the page's own side.
 */
#pragma once

#include "EngineBinding.h"
#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "com/DispatchObject.h"
#include "com/SafeArray.h"
#include "sai/BrowserObject.h"
#include "sai/SAIObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A page script's view of the scene-access objects: every call goes by name through GetIDsOfNames and
// Invoke, against a real engine showing a world.
namespace saitest {

using namespace com;
namespace SAIError = control::sai::SAIError;

inline const std::string kWorld = KELVRA_TEST_DATA_DIR "/control/sai-page-world.x3dv";

inline HRESULT Invoke(IDispatch* object, const std::u16string& name, uint16_t flags, std::vector<Variant> arguments,
                      Variant* result) {
    // A null object gives an error code, so a lookup that failed earlier in a chain shows up as a
    // failed expectation and not as a crash.
    if (!object)
        return E_POINTER;
    DispId id = DISPID_UNKNOWN;
    const HRESULT found = object->GetIDsOfNames(&name, 1, &id);
    if (Failed(found))
        return found;
    DispParams parameters;
    parameters.arguments = std::move(arguments);
    // Dispatch calls mark the new value of a property put with the DISPID_PROPERTYPUT name;
    // methods and gets carry positional arguments only.
    if (flags & DISPATCH_PROPERTYPUT)
        parameters.namedArguments = {DISPID_PROPERTYPUT};
    return object->Invoke(id, flags, parameters, result, nullptr);
}

inline HRESULT Call(IDispatch* object, const std::u16string& name, std::vector<Variant> arguments = {},
                    Variant* result = nullptr) {
    return Invoke(object, name, DISPATCH_METHOD, std::move(arguments), result);
}
inline HRESULT Get(IDispatch* object, const std::u16string& name, Variant& result) {
    return Invoke(object, name, DISPATCH_PROPERTYGET, {}, &result);
}
inline HRESULT Put(IDispatch* object, const std::u16string& name, Variant value) {
    return Invoke(object, name, DISPATCH_PROPERTYPUT, {std::move(value)}, nullptr);
}

// The object a call handed out, with its own reference.
inline ComPtr<IDispatch> ObjectOf(const Variant& value) {
    ComPtr<IDispatch> object;
    // A value holding no object leaves the pointer null, which lets the tests check that a failed
    // call handed nothing out.
    if (value.Object())
        ComPtr<IUnknown>(value.Object()).QueryInto(IID_IDispatch, object);
    return object;
}
inline ComPtr<IDispatch> CallObject(IDispatch* object, const std::u16string& name, std::vector<Variant> arguments = {}) {
    Variant result;
    // EXPECT reports the failing member's name and goes on, so callers that need the object assert
    // on the returned pointer.
    EXPECT_EQ(Call(object, name, std::move(arguments), &result), S_OK) << std::string(name.begin(), name.end());
    return ObjectOf(result);
}
// Widens char by char, so it suits ASCII text only.
inline Bstr Text(const char* text) { return Bstr(text, text + std::char_traits<char>::length(text)); }

// A one-dimensional array value of `type` with lower bound `lower`.
inline Variant ArrayOf(VarType type, const std::vector<Variant>& elements, int32_t lower = 0) {
    const SafeArrayBound bound{static_cast<uint32_t>(elements.size()), lower};
    auto array = SafeArray::Create(type, {&bound, 1});
    for (size_t i = 0; i < elements.size(); ++i) {
        // Indexes count from the lower bound: three elements with `lower` 1 are stored at 1, 2 and
        // 3.
        const int32_t index = lower + static_cast<int32_t>(i);
        EXPECT_EQ(array->PutElement({&index, 1}, elements[i]), S_OK);
    }
    return Variant::FromArray(std::move(array));
}
inline std::vector<Variant> ElementsOf(const Variant& value) {
    std::vector<Variant> elements;
    const SafeArray* array = value.Array();
    if (!array)
        return elements;
    // The starting range 0 to -1 is empty, so the loop does nothing unless the array reports real
    // bounds. A value without an array has already returned an empty list.
    int32_t low = 0, high = -1;
    array->GetLBound(1, low);
    array->GetUBound(1, high);
    for (int32_t i = low; i <= high; ++i) {
        Variant element;
        array->GetElement({&i, 1}, element);
        elements.push_back(element);
    }
    return elements;
}

// A page's script object used as a listener: it knows the method names it is given (each gets id 7 + its
// position) and records every call.
class PageListener final : public ComObject<IDispatch> {
public:
    explicit PageListener(std::vector<std::u16string> names = {}) : m_names(std::move(names)) {}
    HRESULT GetIDsOfNames(const Bstr* names, uint32_t, DispId* ids) override {
        // Only the first name is looked up, and its case must match. With two names given, the
        // second gets id 8.
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_names[i] == names[0]) {
                ids[0] = static_cast<DispId>(7 + i);
                return S_OK;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DispId id, uint16_t, const DispParams& parameters, Variant*, uint32_t*) override {
        // The call is recorded before onCall runs, so the callback already finds it in `calls`.
        calls.push_back({id, parameters.arguments});
        if (onCall)
            onCall();
        return S_OK;
    }
    struct Received {
        DispId id;
        std::vector<Variant> arguments;
    };
    std::vector<Received> calls;
    std::function<void()> onCall;

protected:
    void* FindInterface(const Guid& iid) override { return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr; }

private:
    std::vector<std::u16string> m_names;
};

// The control's side: the engine opened beside the control, started, showing the test world, and a
// browser object for a page at http://example.org/pages/page.html.
struct Page {
    explicit Page(const std::string& world = kWorld) {
        std::string error;
        binding = control::EngineBinding::OpenBesideControl(error);
        EXPECT_TRUE(binding) << error;
        core::ApplicationBase& app = binding->Application();
        app.Initialize(true, nullptr, 1, "Config/KelvraPlayer5.xml", apptest::PlayerDataFolder());
        app.Start(0, true);
        auto* window = static_cast<core::MainWindow*>(app.GetMainWindow());
        EXPECT_TRUE(window->LoadWorld(world, "", "", true, false, ""));
        browser = ComPtr<IDispatch>::Adopt(control::sai::CreateBrowserObject(*binding, "http://example.org/pages/page.html"));
    }
    // The order matters: the browser reference is dropped while the engine still runs, then scene
    // access ends, and only then does the application shut down. Objects a test still holds after
    // this are left without an engine.
    ~Page() {
        browser.Reset();
        binding->EndSceneAccess();
        binding->Application().Shutdown();
    }
    core::Registry* Registry() const { return binding->Application().GetRegistry(); }
    ComPtr<IDispatch> Scene() { return CallObject(browser.Get(), u"getExecutionContext"); }
    // Looks the node up afresh by its present name, so a node renamed or removed by a test is no
    // longer found under the old one.
    ComPtr<IDispatch> Named(const char* name) { return CallObject(Scene().Get(), u"getNamedNode", {Variant::FromText(Text(name))}); }
    ComPtr<IDispatch> Field(const char* node, const char* field) {
        return CallObject(Named(node).Get(), u"getField", {Variant::FromText(Text(field))});
    }

    // Declared first, so it is set up before the engine opens and destroyed after the binding and
    // the browser pointer.
    apptest::UserFolders folders;
    std::unique_ptr<control::EngineBinding> binding;
    ComPtr<IDispatch> browser;
};

} // namespace saitest
