#pragma once

#include "core/fields/FieldCodes.h"
#include "core/fields/SFField.h"
#include "core/fields/UrlEntry.h"

#include <cstdint>

namespace core {

class RootContext;

// One URL bound to the root context whose base URL resolves it.
class SFURL final : public SFField {
public:
    explicit SFURL(RootContext* rootContext);
    SFURL(RootContext* rootContext, const UrlEntry& value);
    SFURL(const SFURL& other);
    SFURL& operator=(const SFURL& other);

    UrlEntry& GetValue() { return m_value; }
    const UrlEntry& GetValue() const { return m_value; }
    RootContext* GetRootContext() const { return m_rootContext; }
    uint16_t GetBaseUrlIndex() const { return m_baseUrlIndex; }
    void SetBaseUrlIndex(uint16_t index) { m_baseUrlIndex = index; }
    // Takes the base-URL index afresh from the root context's current base URL.
    void UpdateBaseUrlIndex();

    // From an SFURL: the entry, keeping this field's context and index. From an SFString:
    // a new entry for the string and a fresh base-URL index.
    void Assign(const NodeField& source, Namespace* ns) override;
    int GetType() const override { return FieldCode::SFURL; }
    int GetValueSize() const override { return static_cast<int>(sizeof(UrlEntry)); }

protected:
    // URL fields never compare equal, not even to themselves.
    bool ValueEquals(const NodeField&) const override { return false; }

private:
    RootContext* m_rootContext;
    UrlEntry m_value;
    uint16_t m_baseUrlIndex = 0;
};

} // namespace core
