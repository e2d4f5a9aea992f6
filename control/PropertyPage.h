#pragma once

#include "ControlInterfaces.h"

#include <functional>
#include <string>

namespace control {

// The control's one property page: the Url in a text field, a Browse button that picks a world file,
// and applying, which sets the control's Url (the control then opens it at once).
class PropertyPage : public com::ComObject<IControlPropertyPage> {
public:
    // Shows the chooser for `filter` (the engine's open-file filter); true with `path` when confirmed.
    using FileChooser = std::function<bool(const std::string& filter, std::string& path)>;

    PropertyPage();

    HRESULT SetObject(com::IUnknown* control) override;
    HRESULT Show() override;

    const Bstr& FieldText() const { return m_field; }
    void SetFieldText(const Bstr& text) { m_field = text; }
    // The Browse button: the engine is started beside the library only to name the file types it
    // reads, and shut down before the chooser opens. Confirmed or not, the field then shows the
    // page's text (text typed but not applied is replaced).
    void Browse(const FileChooser& chooser);
    // The field's text to the control's Url.
    HRESULT Apply();

protected:
    ~PropertyPage() override;
    void* FindInterface(const Guid& iid) override;

private:
    com::ComPtr<com::IDispatch> m_control;
    Bstr m_text;
    Bstr m_field;
};

// The filter of the open-file dialog from an engine started for the purpose; empty when the engine
// cannot be loaded or started.
std::string EngineOpenFileFilter();

} // namespace control
