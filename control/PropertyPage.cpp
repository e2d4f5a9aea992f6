#include "PropertyPage.h"

#include "ControlDialogs.h"
#include "EngineBinding.h"
#include "KelvraXCtrl.h"

#include "app/ApplicationBase.h"
#include "services/text/TextConversion.h"

#include <cstdio>

namespace control {

namespace {

constexpr const char* kPageConfigurationPath = "Config/KelvraPlayer5.xml";

HRESULT UrlMember(com::IDispatch& control, uint16_t flags, com::Variant* value) {
    const Bstr name = u"Url";
    com::DispId id = com::DISPID_UNKNOWN;
    const HRESULT found = control.GetIDsOfNames(&name, 1, &id);
    if (com::Failed(found))
        return found;
    com::DispParams parameters;
    if (flags == com::DISPATCH_PROPERTYPUT) {
        parameters.arguments.push_back(*value);
        parameters.namedArguments.push_back(com::DISPID_PROPERTYPUT);
        return control.Invoke(id, flags, parameters, nullptr, nullptr);
    }
    return control.Invoke(id, flags, parameters, value, nullptr);
}

} // namespace

std::string EngineOpenFileFilter() {
    std::string error;
    std::unique_ptr<EngineBinding> engine = EngineBinding::OpenBesideControl(error);
    if (!engine) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return std::string();
    }
    core::ApplicationBase& application = engine->Application();
    if (!application.Initialize(false, engine->LibraryHandle(), 0, kPageConfigurationPath,
                                EngineBinding::ControlFolder() + "/") ||
        !application.Start(0, true))
        return std::string();
    std::string filter = application.GetOpenFileFilter();
    application.Shutdown();
    return filter;
}

PropertyPage::PropertyPage() {
    ++LiveObjectCount();
}

PropertyPage::~PropertyPage() {
    --LiveObjectCount();
}

void* PropertyPage::FindInterface(const Guid& iid) {
    return iid == IID_IControlPropertyPage ? static_cast<IControlPropertyPage*>(this) : nullptr;
}

HRESULT PropertyPage::SetObject(com::IUnknown* control) {
    m_control.Reset();
    m_text.clear();
    m_field.clear();
    if (!control)
        return com::S_OK;
    void* dispatch = nullptr;
    const HRESULT found = control->QueryInterface(com::IID_IDispatch, &dispatch);
    if (com::Failed(found))
        return found;
    m_control = com::ComPtr<com::IDispatch>::Adopt(static_cast<com::IDispatch*>(dispatch));
    com::Variant url;
    if (com::Succeeded(UrlMember(*m_control.Get(), com::DISPATCH_PROPERTYGET, &url)))
        com::ToText(url, m_text);
    m_field = m_text;
    return com::S_OK;
}

void PropertyPage::Browse(const FileChooser& chooser) {
    const std::string filter = EngineOpenFileFilter();
    if (filter.empty())
        return;
    std::string path;
    if (chooser(filter, path))
        m_text = core::ToWide(path);
    m_field = m_text;
}

HRESULT PropertyPage::Apply() {
    if (!m_control)
        return E_UNEXPECTED;
    m_text = m_field;
    com::Variant url = com::Variant::FromText(m_text);
    return UrlMember(*m_control.Get(), com::DISPATCH_PROPERTYPUT, &url);
}

HRESULT PropertyPage::Show() {
    if (!m_control)
        return E_UNEXPECTED;
    std::string field = core::ToUtf8(m_field);
    const auto browse = [this](std::string& text) {
        m_field = core::ToWide(text);
        Browse(&ChooseWorldFile);
        text = core::ToUtf8(m_field);
    };
    switch (ShowPropertyPageDialog(field, browse)) {
    case DialogResult::Unavailable:
        return E_FAIL;
    case DialogResult::Cancelled:
        return com::S_FALSE;
    case DialogResult::Confirmed:
        break;
    }
    m_field = core::ToWide(field);
    return Apply();
}

} // namespace control
