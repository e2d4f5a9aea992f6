#pragma once

#include <string>
#include <utility>
#include <vector>

namespace core {

class MediaType;

// "*.ext" patterns joined by ';' for the media types of one loader kind (0: every kind), each
// extension once (case counts), in list order.
std::string BuildExtensionPattern(int kind, const std::vector<MediaType>& mediaTypes);
// The open-dialog filter: description and pattern pairs, each ended by a NUL, and a final NUL.
std::string BuildFileDialogFilter(const std::vector<MediaType>& mediaTypes);
// The (name, patterns) pairs of such a filter text, in order.
std::vector<std::pair<std::string, std::string>> SplitFileDialogFilter(const std::string& filter);
// Whether any media type lists the extension, without regard to case.
bool HasMediaExtension(const std::vector<MediaType>& mediaTypes, const std::string& extension);

} // namespace core
