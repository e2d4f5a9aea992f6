// URLs come from scene files, links and the command line: resolving them must never fail hard.
#include "services/net/UrlInfo.h"
#include "services/util/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // First line: the URL; the rest: the base it is resolved against.
    const size_t cut = input.find('\n');
    const std::string text = input.substr(0, cut);
    const std::string base = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    const UrlInfo url(text, base);
    const UrlInfo reference(base);
    (void)url.GetUrl();
    (void)url.GetBaseUrl();
    (void)url.GetRelativeUrl(reference);
    (void)url.GetPathSegments();
    (void)url.SameResource(reference);
    (void)GetUrlFragment(text);
    (void)Base64Decode(text);

    if (UrlDecode(UrlEncode(text, true)) != text)
        std::abort(); // encoding a component must be reversible
    return 0;
}
