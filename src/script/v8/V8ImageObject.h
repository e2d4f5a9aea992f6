#pragma once

#include <string>

#include <v8.h>

namespace core {

class PixelImage;
class V8EngineWrapper;
struct V8ObjectRecord;

// The SFImage class: width, height, comp and array members over an image value or an MFImage element.
void InstallImageClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                       v8::Local<v8::FunctionTemplate> base);
// The image a record shows; null when it shows none or its element is gone.
PixelImage* V8ImageOf(const V8ObjectRecord& record);
// The image's text, as SFImage.toString writes it.
std::string V8ImageText(const PixelImage& image);

} // namespace core
