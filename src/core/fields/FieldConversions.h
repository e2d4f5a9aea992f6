#pragma once

#include <string>
#include <vector>

namespace core {

class NodeField;

// Conversions of URL field values into string values; each returns false and
// leaves the target alone when the source is not the URL field of that family.
bool CopyUrlToString(const NodeField& source, std::string& target);
bool CopyUrlsToStrings(const NodeField& source, std::vector<std::string>& target);

} // namespace core
