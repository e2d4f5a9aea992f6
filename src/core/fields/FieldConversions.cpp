/*
 * Reduces URL fields to plain strings by checking the type code, then casting and copying the url
 * member of each entry; whatever else an entry holds is left behind.
 */
#include "core/fields/FieldConversions.h"

#include "core/fields/MFURL.h"
#include "core/fields/SFURL.h"

namespace core {

bool CopyUrlToString(const NodeField& source, std::string& target) {
    if (source.GetType() != FieldCode::SFURL)
        return false;
    target = static_cast<const SFURL&>(source).GetValue().url;
    return true;
}

bool CopyUrlsToStrings(const NodeField& source, std::vector<std::string>& target) {
    if (source.GetType() != FieldCode::MFURL)
        return false;
    // The cast rests on the type code tested just above.
    const std::vector<UrlEntry>& entries = static_cast<const MFURL&>(source).GetValue();
    target.clear();
    target.reserve(entries.size());
    for (const UrlEntry& entry : entries)
        target.push_back(entry.url);
    return true;
}

} // namespace core
