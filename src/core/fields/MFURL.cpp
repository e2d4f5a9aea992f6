/*
 * Keeps a URL list together with its root context and the base-URL index taken from it.
 * Construction from a context and assignment from strings take a fresh index, a copy or Assign
 * from another MFURL carries the index over, and operator= replaces the entries alone.
 */
#include "core/fields/MFURL.h"

#include "core/fields/BaseUrlIndex.h"
#include "core/fields/MFString.h"

namespace core {

MFURL::MFURL(RootContext* rootContext) : m_rootContext(rootContext) {
    UpdateBaseUrlIndex();
}

MFURL::MFURL(RootContext* rootContext, const std::vector<UrlEntry>& values)
    : MF(values), m_rootContext(rootContext) {
    UpdateBaseUrlIndex();
}

MFURL::MFURL(const MFURL& other)
    : MF(other), m_rootContext(other.m_rootContext), m_baseUrlIndex(other.m_baseUrlIndex) {}

MFURL& MFURL::operator=(const MFURL& other) {
    MF::operator=(other);
    return *this;
}

void MFURL::UpdateBaseUrlIndex() {
    m_baseUrlIndex = TakeBaseUrlIndex(m_rootContext);
}

void MFURL::AppendStrings(const std::vector<std::string>& strings) {
    // Reserving for the total up front avoids repeated growth; two entries plus three strings ask
    // for five.
    Reserve(m_values.size() + strings.size());
    for (const std::string& s : strings)
        m_values.emplace_back(s);
}

MFURL& MFURL::SetValue(const NodeField& source) {
    NodeField::SetValue(source);
    return *this;
}

void MFURL::Assign(const NodeField& source, Namespace*) {
    if (source.GetType() == FieldCode::MFURL) {
        const MFURL& other = static_cast<const MFURL&>(source);
        m_baseUrlIndex = other.m_baseUrlIndex;
        if (&other != this)
            m_values = other.m_values;
        return;
    }
    if (source.GetType() == FieldCode::MFString) {
        // The index is retaken so that the new entries go with the context's present base URL.
        UpdateBaseUrlIndex();
        m_values.clear();
        AppendStrings(static_cast<const MF<std::string>&>(source).GetValue());
    }
}

} // namespace core
