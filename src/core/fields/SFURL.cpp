/*
 * Keeps a URL entry together with the base-URL index it was given: building from a context or
 * assigning a string takes a new index, while assigning another SFURL brings in the entry alone.
 */
#include "core/fields/SFURL.h"

#include "core/fields/BaseUrlIndex.h"
#include "core/fields/SF.h"

#include <string>

namespace core {

SFURL::SFURL(RootContext* rootContext) : m_rootContext(rootContext) {
    UpdateBaseUrlIndex();
}

SFURL::SFURL(RootContext* rootContext, const UrlEntry& value) : m_rootContext(rootContext), m_value(value) {
    UpdateBaseUrlIndex();
}

SFURL::SFURL(const SFURL& other)
    : SFField(other), m_rootContext(other.m_rootContext), m_value(other.m_value),
      m_baseUrlIndex(other.m_baseUrlIndex) {}

// Sends no event, and leaves the context and index untouched.
SFURL& SFURL::operator=(const SFURL& other) {
    m_value = other.m_value;
    return *this;
}

void SFURL::UpdateBaseUrlIndex() {
    m_baseUrlIndex = TakeBaseUrlIndex(m_rootContext);
}

void SFURL::Assign(const NodeField& source, Namespace*) {
    if (&source == this)
        return;
    if (source.GetType() == FieldCode::SFURL) {
        m_value = static_cast<const SFURL&>(source).m_value;
        return;
    }
    if (source.GetType() == FieldCode::SFString) {
        // The new entry starts with request id -1, so the id of an earlier download is dropped.
        m_value = UrlEntry(static_cast<const SF<std::string>&>(source).GetValue());
        UpdateBaseUrlIndex();
    }
}

} // namespace core
