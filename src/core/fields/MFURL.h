#pragma once

#include "core/fields/MF.h"
#include "core/fields/UrlEntry.h"

#include <cstdint>
#include <vector>

namespace core {

class RootContext;

// A list of URLs bound to the root context whose base URL resolves them.
class MFURL final : public MF<UrlEntry> {
public:
    explicit MFURL(RootContext* rootContext);
    MFURL(RootContext* rootContext, const std::vector<UrlEntry>& values);
    MFURL(const MFURL& other);
    MFURL& operator=(const MFURL& other);

    RootContext* GetRootContext() const { return m_rootContext; }
    uint16_t GetBaseUrlIndex() const { return m_baseUrlIndex; }
    void UpdateBaseUrlIndex();
    void SetBaseUrlIndex(uint16_t index) { m_baseUrlIndex = index; }

    // Appends one entry per string with request id -1.
    void AppendStrings(const std::vector<std::string>& strings);
    // Replaces the entries with the source's (keeping this field's base-URL index), or with
    // the strings of an MFString; sends the event. Other fields are ignored.
    MFURL& SetValue(const NodeField& source);

    // From an MFURL: its entries and its base-URL index. From an MFString: one entry per
    // string and a fresh base-URL index.
    void Assign(const NodeField& source, Namespace* ns) override;

private:
    RootContext* m_rootContext;
    uint16_t m_baseUrlIndex = 0;
};

} // namespace core
