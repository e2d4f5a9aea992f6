#include "services/media/FileDialogFilter.h"

#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"

#include <algorithm>
#include <unordered_set>

namespace core {

std::string BuildExtensionPattern(int kind, const std::vector<MediaType>& mediaTypes) {
    std::unordered_set<std::string> seen;
    std::string pattern;
    for (const MediaType& type : mediaTypes) {
        if (kind != 0 && type.GetKind() != kind)
            continue;
        for (const std::string& extension : type.GetExtensions()) {
            if (!seen.insert(extension).second)
                continue;
            if (!pattern.empty())
                pattern += ';';
            pattern += "*." + extension;
        }
    }
    return pattern;
}

std::string BuildFileDialogFilter(const std::vector<MediaType>& mediaTypes) {
    std::string filter = "All Compatible Files#" + BuildExtensionPattern(0, mediaTypes) + ";*.wav";
    filter += "#Model Files#" + BuildExtensionPattern(128, mediaTypes);
    filter += "#Video Files#" + BuildExtensionPattern(8, mediaTypes);
    filter += "#Image Files#" + BuildExtensionPattern(2, mediaTypes);
    filter += "#Audio Files#" + BuildExtensionPattern(4, mediaTypes) + ";*.wav";
    filter += "#All Files (*.*)#*.*##";
    std::replace(filter.begin(), filter.end(), '#', '\0');
    return filter;
}

std::vector<std::pair<std::string, std::string>> SplitFileDialogFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < filter.size()) {
        const size_t end = filter.find('\0', start);
        if (end == start)
            break;
        parts.push_back(filter.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

bool HasMediaExtension(const std::vector<MediaType>& mediaTypes, const std::string& extension) {
    for (const MediaType& type : mediaTypes) {
        for (const std::string& candidate : type.GetExtensions()) {
            if (CompareNoCase(candidate, extension) == 0)
                return true;
        }
    }
    return false;
}

} // namespace core
