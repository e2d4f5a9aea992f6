#include "nodes/appearance/ImageTexture.h"

#include "core/module/BrowserContext.h"
#include "core/module/ImageLoaderBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/ResourceFetcher.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"
#include "services/sysinfo/SystemProperties.h"
#include "services/util/RegularFile.h"
#include "services/util/ShellLink.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace core {

namespace {

// Rows of the decoded image are padded to 4 bytes, as the texture upload expects.
constexpr int32_t kRowAlignment = 4;

// Used while the driver's largest texture is not known; the drivers we meet take at least this.
constexpr int64_t kAssumedLargestTextureSide = 16384;

// An image is scaled down to the largest texture the driver takes anyway: one with more pixels than that
// texture is refused before its pixels are decoded (a small compressed file can claim gigabytes of them).
bool FitsLargestTexture(BrowserContext* browser, ImageLoaderBase& loader, const std::string& path,
                        const std::string& written) {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    bool notPlain = false;
    if (!loader.GetImageInfo(path, width, height, format, notPlain) || width <= 0 || height <= 0)
        return true;
    Registry* registry = Registry::From(browser);
    const int64_t driverSide = registry ? static_cast<int64_t>(registry->GetSystemProperties().maxTextureSize) : 0;
    const int64_t side = driverSide > 0 ? driverSide : kAssumedLargestTextureSide;
    if (static_cast<int64_t>(width) * height <= side * side)
        return true;
    if (browser)
        browser->LogWarning("Image \"" + written + "\" has " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels, more than the largest texture (" + std::to_string(side) + " x " +
                            std::to_string(side) + "), not loading it");
    return false;
}

} // namespace

ImageTexture::ImageTexture(RootContext* rootContext)
    : AppearanceNode(rootContext), UrlInterface(this), url(rootContext) {
    SetNodeType(NodeTypeImageTexture);
}

ImageTexture::~ImageTexture() {
    m_renderCache.reset();
    for (auto& [pixels, loader] : m_loadedImages)
        loader->FreeImage(pixels);
    DeleteOutputRoutes();
}

void ImageTexture::BuildFieldTable(FieldTable<ImageTexture>& table) {
    using T = ImageTexture;
    table.SetName("ImageTexture");
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &T::url, [](T& node, NodeField* value) {
        if (value)
            node.SetUrl(*value);
    });
    table.AddMetadataEntry();
    // initializeOnly in the table, yet routes and scripts may still replace them.
    table.AddEntry(
        FieldCode::SFBool, "repeatS", AccessCode::InitializeOnly,
        [](T& node) -> NodeField* { return &node.m_repeatS; },
        [](T& node, NodeField* value) { StoreDelivered(node.m_repeatS, value); });
    table.AddEntry(
        FieldCode::SFBool, "repeatT", AccessCode::InitializeOnly,
        [](T& node) -> NodeField* { return &node.m_repeatT; },
        [](T& node, NodeField* value) { StoreDelivered(node.m_repeatT, value); });
    table.AddEntry(FieldCode::SFNode, "textureProperties", AccessCode::InitializeOnly, &T::textureProperties,
                   [](T& node, NodeField* value) { node.SetTextureProperties(value); });
    table.AddEntry(FieldCode::SFVec2f, "resolution_changed", AccessCode::OutputOnly, &T::resolution_changed);
}

void ImageTexture::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    Texture2DBase::GetTypes(types);
    UrlInterface::GetTypes(types);
}

bool ImageTexture::IsOfType(int code) const {
    return NodeBase::IsOfType(code) || Texture2DBase::IsOfType(code) || UrlInterface::IsOfType(code);
}

float ImageTexture::GetLoadProgress() const {
    return const_cast<ImageTexture*>(this)->GetUrlProgress();
}

void ImageTexture::SetUrl(const NodeField& source) {
    if (source.GetType() != FieldCode::MFURL && source.GetType() != FieldCode::MFString)
        return;
    url.SetValue(source);
    // Even an unchanged list loads again.
    if (m_renderCache)
        m_renderCache->reload = 1;
}

void ImageTexture::SetTextureProperties(NodeField* value) {
    StoreNode(textureProperties, value);
}

int ImageTexture::GetImageWidth() const {
    return m_renderCache ? m_renderCache->imageWidth : -1;
}

int ImageTexture::GetImageHeight() const {
    return m_renderCache ? m_renderCache->imageHeight : -1;
}

bool ImageTexture::LoadImage(bool asynchronous, uint8_t*& pixels, uint32_t index, bool& available,
                             int32_t& format, int32_t& width, int32_t& height, int32_t& levels) {
    available = true;
    BrowserContext* browser = GetBrowserContext();
    ResourceFetcher* downloads = browser ? browser->GetResourceFetcher() : nullptr;
    if (!downloads || index >= url.GetValue().size())
        return false;
    if (index == 0) {
        m_foundUndecodable = false;
        m_notRegularFile.clear();
    }
    bool ready = false;
    bool hasFile = false;
    const std::string path = downloads->RequestFile(url.GetValue()[index], url.GetBaseUrlIndex(), m_requestId,
                                                    ready, hasFile, asynchronous);
    if (!ready) {
        available = false;
        return false;
    }
    // A finished download without a file failed: the cache goes on with the next entry.
    if (!hasFile || path.empty())
        return false;
    // The decoder reads the shortcut's target, not the shortcut file.
    const std::string image = FollowShellLinks(path);
    std::error_code missing;
    // A file that is not there is missing, not damaged.
    if (image.empty() || !std::filesystem::exists(image, missing))
        return false;
    // A pipe or a device would be read without end, or block the reader's open.
    if (!std::filesystem::is_regular_file(image, missing)) {
        if (m_notRegularFile.empty())
            m_notRegularFile = url.GetValue()[index].url;
        return false;
    }
    // Held from here, so a handler of the wrong kind is released too.
    SPtr<ContentHandlerBase> handler(browser->CreateLoader(kModuleImageLoader, image, ""));
    SPtr<ImageLoaderBase> loader(dynamic_cast<ImageLoaderBase*>(handler.Get()));
    uint8_t* decoded = nullptr;
    if (loader && !FitsLargestTexture(browser, *loader, image, url.GetValue()[index].url)) {
        m_foundUndecodable = true;
        return false;
    }
    if (!loader || !loader->LoadImage(image, decoded, width, height, format, levels, kRowAlignment) || !decoded) {
        m_foundUndecodable = true;
        return false;
    }
    m_loadedImages.emplace_back(decoded, loader);
    pixels = decoded;
    return true;
}

bool ImageTexture::FreeImage(uint8_t*& pixels) {
    auto it = std::find_if(m_loadedImages.begin(), m_loadedImages.end(),
                           [pixels](const auto& entry) { return entry.first == pixels; });
    if (it == m_loadedImages.end())
        return false;
    it->second->FreeImage(pixels);
    m_loadedImages.erase(it);
    pixels = nullptr;
    return true;
}

bool ImageTexture::ReportNotRegularFile(BrowserContext* browser) const {
    if (!browser || m_notRegularFile.empty())
        return false;
    browser->LogWarning(RegularFile::Refusal(RegularFile::Status::NotRegular, UrlForMessages(m_notRegularFile), 0));
    return true;
}

void ImageTexture::ReportLoadFailure(BrowserContext* browser) {
    if (!browser)
        browser = GetBrowserContext();
    if (!browser || url.GetValue().empty() || url.GetValue().front().url.empty())
        return;
    if (ReportNotRegularFile(browser))
        return;
    const std::string first = UrlForMessages(url.GetValue().front().url);
    browser->LogWarning(m_foundUndecodable ? "Cannot load " + first : "Cannot load " + first + ", File not found");
}

} // namespace core
