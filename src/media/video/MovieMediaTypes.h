#pragma once

#include <string>
#include <vector>

namespace core {

class MediaType;

// The media types of the movie readers, known without opening the codec library that holds the readers.
void AddAviMediaTypes(std::vector<MediaType>& types);
void AddPushingMovieMediaTypes(std::vector<MediaType>& types);
// Whether the movie decoder plays files with this extension (any case).
bool IsPushingMovieExtension(const std::string& extension);

} // namespace core
