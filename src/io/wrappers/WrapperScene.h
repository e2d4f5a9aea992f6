#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/module/SPtr.h"

namespace core {

class BrowserContext;
class ImageLoaderBase;
class MFGenericNode;
class NodeField;

// What the generated media scenes share: quoting outside text into VRML strings, fetching the file,
// making the outer grouping node and parsing the text with bind-after-parse on.
class WrapperScene {
public:
    // The text as a VRML string literal: '"' and '\' are escaped, so the text can never end the string
    // and add scene text of its own.
    static std::string Quote(const std::string& text);

    using Placeholders = std::vector<std::pair<std::string, std::string>>;
    // The template with every "@KEY@" of the list replaced by its text, in one pass: text put in is never
    // looked at again, so a URL holding "@URL@" stays as it is. Unknown keys are left alone.
    static std::string Fill(const std::string& text, const Placeholders& values);

    // The local copy of the URL, or empty when the fetch fails.
    // True for a local name that is there but not a plain file (a pipe, a device, a folder): no viewer
    // reads it, as opening a pipe would wait for a writer.
    static bool NamesSpecialFile(const std::string& url, const std::string& baseUrl);
    static std::string FetchLocal(BrowserContext* browser, const std::string& url,
                                  const std::string& baseUrl);

    // The first image loader that accepts the local file, or null.
    static SPtr<ImageLoaderBase> CreateImageLoader(BrowserContext* browser, const std::string& localFile);

    // Fetches the URL and hands its local copy to the first image loader that accepts it; true when both
    // succeed and the probe answers true. The loader is let go before the answer.
    using ImageProbe = std::function<bool(ImageLoaderBase& loader, const std::string& localFile)>;
    static bool ProbeImage(BrowserContext* browser, const std::string& url, const std::string& baseUrl,
                           const ImageProbe& probe);

    // A new grouping node of the type appended to the holder (a node list); its children field, or null
    // when the holder is no node list or the node type cannot be made.
    static MFGenericNode* CreateOuterNode(BrowserContext* browser, NodeField* holder, int nodeType);

    // Parses the VRML text into a new grouping node of the type appended to the holder; when the node
    // cannot be made or the parse fails, nothing is left in the holder. The answer of the parse.
    static bool ParseInGroup(BrowserContext* browser, const std::string& text, NodeField* holder,
                             int nodeType, const std::string& baseUrl);

    // Parses the VRML text (without header) into the holder with the holder root's bind-after-parse flag
    // set for the time of the parse; the answer of the parse.
    static bool Parse(BrowserContext* browser, const std::string& text, NodeField* holder,
                      const std::string& baseUrl);
};

} // namespace core
