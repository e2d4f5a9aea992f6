/*
 * Stores an inline image and converts it on request into byte rows for a texture. A new image is
 * stored at once but only marks the render cache; the conversion itself runs when LoadImage is
 * called. That call checks the image first, then allocates a padded buffer and fills it from the
 * last stored row to the first. Images that cannot be converted are reported and treated as empty,
 * not as a failed load.
 */
#include "nodes/appearance/PixelTexture.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <string>

namespace core {

namespace {

// Pixel layout codes of 1 to 4 components: LUMINANCE, LUMINANCE_ALPHA, RGB, RGBA.
constexpr int32_t kFormatOfComponents[5] = {0, 2, 4, 5, 15};

// Whether the image can be converted as it stands; `count` is the number of pixel values it needs.
bool IsConvertible(const PixelImage& image, uint64_t& count) {
    // Negative sizes have to be ruled out before the casts below, which would turn them into huge
    // unsigned numbers. The upper limit on components also keeps the index into
    // kFormatOfComponents in range.
    if (image.GetWidth() < 0 || image.GetHeight() < 0 || image.GetComponents() < 0 ||
        image.GetComponents() > 4)
        return false;
    // Multiplying in 64 bits cannot overflow, as each side is below 2^31. More values than needed
    // are accepted, and the surplus is never read.
    count = static_cast<uint64_t>(image.GetWidth()) * static_cast<uint64_t>(image.GetHeight());
    return count <= image.GetPixels().size();
}

} // namespace

PixelTexture::PixelTexture(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypePixelTexture);
}

PixelTexture::~PixelTexture() {
    // Dropped before the routes, so a change that arrives while they are being deleted finds no
    // cache to mark.
    m_renderCache.reset();
    DeleteOutputRoutes();
}

void PixelTexture::BuildFieldTable(FieldTable<PixelTexture>& table) {
    using T = PixelTexture;
    table.SetName("PixelTexture");
    table.AddEntry(FieldCode::SFImage, "image", AccessCode::InputOutput, &T::image, &T::SetImage);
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
    table.AddMetadataEntry();
}

void PixelTexture::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    Texture2DBase::GetTypes(types);
}

bool PixelTexture::IsOfType(int code) const {
    return NodeBase::IsOfType(code) || Texture2DBase::IsOfType(code);
}

void PixelTexture::OnChildChanged(uint16_t childType, uint16_t) {
    // Changes in children of other types leave the flag alone.
    if (m_renderCache && childType == NodeTypeTextureProperties)
        m_renderCache->propertiesChanged = 1;
}

void PixelTexture::SetTextureProperties(NodeField* value) {
    StoreNode(textureProperties, value);
}

void PixelTexture::SetImage(NodeField* value) {
    // The store stands left of the test for a cache, so the image is kept even before a cache
    // exists.
    if (StoreDelivered(image, value) && m_renderCache)
        m_renderCache->imageChanged = 1;
}

bool PixelTexture::LoadImage(bool, uint8_t*& pixels, uint32_t, bool&, int32_t& format, int32_t& width,
                             int32_t& height, int32_t& levels) {
    const PixelImage& source = image.GetValue();
    levels = 1;
    // Set before the first return, so the caller gets null instead of an old pointer whenever
    // nothing is allocated.
    pixels = nullptr;
    uint64_t count = 0;
    if (!IsConvertible(source, count)) {
        if (BrowserContext* browser = GetBrowserContext())
            browser->LogContent("PixelTexture image of " + std::to_string(source.GetWidth()) + " x " +
                                std::to_string(source.GetHeight()) + " pixels with " +
                                std::to_string(source.GetComponents()) + " components holds " +
                                std::to_string(source.GetPixels().size()) + " values; it is shown empty");
        width = 0;
        height = 0;
        // Still a success: the caller receives a size of 0 x 0, null pixels and an untouched
        // format.
        return true;
    }
    width = source.GetWidth();
    height = source.GetHeight();
    const int32_t components = source.GetComponents();
    // An image without components leaves the caller's format as it was.
    if (components > 0)
        format = kFormatOfComponents[components];
    // Pixels stay null here although width or height may be above zero, as in a 4 x 4 image with 0
    // components.
    if (count == 0 || components == 0)
        return true;
    // Whole-number arithmetic: a float row length would fall short for very wide images.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * components + 3) / 4 * 4;
    // The parentheses zero the buffer, which gives the padding bytes a defined value. Five RGB
    // pixels take 15 bytes, so rowBytes is (15 + 3) / 4 * 4 = 16 and one byte per row is never
    // written below. The caller has to release it with delete[].
    pixels = new uint8_t[rowBytes * static_cast<uint64_t>(height)]();
    const std::vector<int32_t>& values = source.GetPixels();
    for (int32_t row = 0; row < height; ++row) {
        // Reverses the row order: with a height of 3, output row 0 reads stored row 2 and output
        // row 2 reads stored row 0.
        const size_t sourceRow = static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width);
        // Computed afresh for each row, because out stops at the last pixel and not at the end of
        // the padding.
        uint8_t* out = pixels + static_cast<size_t>(row) * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            const auto value = static_cast<uint32_t>(values[sourceRow + static_cast<size_t>(x)]);
            // The highest used byte goes first. With 3 components 0xFF8000 is shifted by 16, 8 and
            // 0 and gives FF, 80, 00; bits above the used components are dropped.
            for (int32_t k = 0; k < components; ++k)
                *out++ = static_cast<uint8_t>((value >> (8 * (components - 1 - k))) & 0xFF);
        }
    }
    return true;
}

void PixelTexture::ReportLoadFailure(BrowserContext* browser) {
    // The node's own browser context stands in when the caller passes none; with neither, the
    // message is dropped.
    if (!browser)
        browser = GetBrowserContext();
    if (browser)
        browser->LogContent("Unable to load PixelTexture");
}

} // namespace core
