/*
 * Tests the two image sources of a texture: ImageTexture, which loads from a list of URLs through
 * registered image loaders, and PixelTexture, which converts an inline image into a byte buffer.
 * Both offer LoadImage and FreeImage but differ in ownership: an ImageTexture buffer goes back to
 * its decoder, while a PixelTexture buffer is deleted by the caller. A fake loader counts the
 * buffers it frees, and render caches installed by the tests show which changes mark them. Loading
 * tests need a download manager and a loader in the registry before the first LoadImage, and
 * detach the manager at the end.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/module/ImageLoaderBase.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/PixelTexture.h"
#include "services/media/MediaType.h"
#include "services/net/DownloadManager.h"
#include "services/support/TempHome.h"
#include "services/util/ShellLinkBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

MF<std::string> Strings(std::vector<std::string> values) {
    MF<std::string> field;
    field.GetValue() = std::move(values);
    return field;
}

// Follows a texture from creation through a URL change without a cache, then with one, to a clone.
// The size is -1 by -1 until a cache supplies real numbers.
TEST(ImageTextureTest, NewTextureReportsNoImageAndReloadsOnEveryUrl) {
    AppearanceTestEnv env;
    SPtr<ImageTexture> texture = env.Make<ImageTexture>("ImageTexture");
    EXPECT_EQ(texture->resolution_changed.GetValue(), Vec2<float>(-1, -1));
    EXPECT_EQ(texture->GetImageWidth(), -1);
    EXPECT_EQ(texture->GetImageHeight(), -1);
    EXPECT_TRUE(texture->IsUrlContentNode());
    EXPECT_FALSE(env.Make("PixelTexture")->IsUrlContentNode());

    // Before the cache exists the list is only stored and sent.
    EventLog events;
    events.Watch(texture->url, "url");
    MF<std::string> list = Strings({"a.png", "b.png"});
    AppearanceTestEnv::Set(*texture, "url", list);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"url"});
    ASSERT_EQ(texture->url.GetValue().size(), 2u);
    EXPECT_EQ(texture->url.GetValue()[1].url, "b.png");
    // Assigning plain strings builds URL entries around them, and a request id of -1 shows that
    // storing the list has started no download for this entry.
    EXPECT_EQ(texture->url.GetValue()[1].requestId, -1);

    auto* cache = new ImageTextureRenderFlags();
    texture->SetRenderCache(std::unique_ptr<ImageTextureRenderFlags>(cache));
    // Cleared after installation so that the 1 expected below can come from nothing but the
    // following Set, although that sends the same list again.
    cache->reload = 0;
    cache->imageWidth = 64;
    cache->imageHeight = 32;
    EXPECT_EQ(texture->GetImageWidth(), 64);
    EXPECT_EQ(texture->GetImageHeight(), 32);
    AppearanceTestEnv::Set(*texture, "url", list);
    EXPECT_EQ(cache->reload, 1);

    // The clone takes the URL list but not the runtime state: it has no render cache and no
    // download request, so it has to load for itself.
    SPtr<ImageTexture> copy(static_cast<ImageTexture*>(texture->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->GetRenderCache(), nullptr);
    EXPECT_EQ(copy->GetDownloadRequestId(), -1);
    EXPECT_EQ(copy->url.GetValue().size(), 2u);
}

// A failure is logged with the first URL of the list. With no list, or with an empty first entry,
// there is nothing to name, so both of the first two calls must stay silent.
TEST(ImageTextureTest, LoadFailureNamesTheFirstUrl) {
    AppearanceTestEnv env;
    SPtr<ImageTexture> texture = env.Make<ImageTexture>("ImageTexture");
    texture->ReportLoadFailure(&env.registry);
    MF<std::string> empty = Strings({""});
    AppearanceTestEnv::Set(*texture, "url", empty);
    texture->ReportLoadFailure(&env.registry);
    EXPECT_EQ(env.TakeLog(), "");
    MF<std::string> list = Strings({"sky.png", "other.png"});
    AppearanceTestEnv::Set(*texture, "url", list);
    texture->ReportLoadFailure(&env.registry);
    EXPECT_NE(env.TakeLog().find("WARNING: Cannot load sky.png, File not found"), std::string::npos);
}

// Decodes "*.fake" files whose text is "ok" into one RGBA pixel and counts what it frees.
class FakeImageLoader : public ImageLoaderBase {
public:
    // Keeps a reference to the test's counter, so the counter must still exist whenever the loader
    // frees an image.
    explicit FakeImageLoader(int& freed) : m_freed(freed) {}
    bool CanHandle(const std::string& path, const std::string&) override {
        // The suffix has five characters, so the length check also demands something in front of
        // it.
        return path.size() > 5 && path.ends_with(".fake");
    }
    void AddMediaTypes(std::vector<MediaType>&) override {}
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                   int32_t& format, int32_t& levels, int32_t) override {
        std::ifstream in(path);
        std::string text;
        // A missing or empty file fails the read and other text fails the comparison; either way
        // the outputs are left untouched.
        if (!(in >> text) || text != "ok")
            return false;
        // Allocated with new[] to match the delete[] in FreeImage. This is why the buffer must
        // return to this loader and not be released in some other way.
        pixels = new uint8_t[4]{1, 2, 3, 4};
        width = 1;
        height = 1;
        format = 15;
        levels = 1;
        return true;
    }
    bool GetImageInfo(const std::string&, int32_t&, int32_t&, int32_t&, bool&) override { return false; }
    void FreeImage(uint8_t*& pixels) override {
        delete[] pixels;
        // The pointer is passed by reference, so the caller sees it become null and cannot go on
        // using the freed buffer.
        pixels = nullptr;
        ++m_freed;
    }

private:
    int& m_freed;
};

TEST(ImageTextureTest, LoadsLocalFilesThroughTheImageLoaders) {
    testsupport::TempHome home;
    AppearanceTestEnv env;
    DownloadManager downloads(&env.registry);
    // The registry gets a bare pointer to a local object, which is destroyed before env; the
    // pointer has to be withdrawn at the end of the test.
    env.registry.SetDownloadManager(&downloads);
    int freed = 0;
    env.registry.RegisterModule(kModuleImageLoader,
                                [&freed](Registry*) -> ModuleBase* { return new FakeImageLoader(freed); });
    const std::string good = home.Root() + "/good.fake";
    const std::string bad = home.Root() + "/bad.fake";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // texture tries to read it.
    std::ofstream(good) << "ok";
    std::ofstream(bad) << "broken";

    SPtr<ImageTexture> texture = env.Make<ImageTexture>("ImageTexture");
    // Three kinds of failure come before the good file: content the loader rejects, a file that
    // does not exist, and a name no loader handles. Index 3 is the one that loads.
    MF<std::string> list = Strings({bad, home.Root() + "/missing.fake", home.Root() + "/plain.txt", good});
    AppearanceTestEnv::Set(*texture, "url", list);
    // Runs to index 4, one past the four entries, which must fail like a bad entry instead of
    // reading beyond the list.
    for (uint32_t index = 0; index < 5; ++index) {
        uint8_t* pixels = nullptr;
        bool available = false;
        int32_t format = 0, width = 0, height = 0, levels = 0;
        const bool loaded =
            texture->LoadImage(false, pixels, index, available, format, width, height, levels);
        // Failed entries leave the flag set, so the cache moves on to the next one.
        EXPECT_TRUE(available) << index;
        if (index != 3) {
            EXPECT_FALSE(loaded) << index;
            continue;
        }
        ASSERT_TRUE(loaded);
        EXPECT_EQ(width, 1);
        EXPECT_EQ(format, 15);
        EXPECT_EQ(pixels[2], 3);
        // True means that the texture found the decoder of this buffer and passed it back; the
        // counter confirms that the loader did the release.
        EXPECT_TRUE(texture->FreeImage(pixels));
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(freed, 1);
    }
    // An image never handed back is freed by its decoder when the node goes.
    uint8_t* kept = nullptr;
    bool available = false;
    int32_t format = 0, width = 0, height = 0, levels = 0;
    ASSERT_TRUE(texture->LoadImage(false, kept, 3, available, format, width, height, levels));
    // Dropping the last reference destroys the node, which returns the buffer still outstanding
    // and raises the count from 1 to 2. The kept pointer dangles from here on.
    texture = nullptr;
    EXPECT_EQ(freed, 2);
    env.registry.SetDownloadManager(nullptr);
}

// A URL may name a shortcut file whose target is the image. The target can itself be a shortcut,
// and following them has to end even when they form a circle.
TEST(ImageTextureTest, ShortcutUrlsDecodeTheirTarget) {
    testsupport::TempHome home;
    AppearanceTestEnv env;
    DownloadManager downloads(&env.registry);
    env.registry.SetDownloadManager(&downloads);
    int freed = 0;
    env.registry.RegisterModule(kModuleImageLoader,
                                [&freed](Registry*) -> ModuleBase* { return new FakeImageLoader(freed); });
    const std::string folder = home.Root() + "/";
    std::ofstream(folder + "good.fake") << "ok";
    // Writes a link whose target path is the folder joined to the target name, so the folder needs
    // its trailing slash. Characters are widened one by one, which suits ASCII paths. Binary mode
    // keeps the link bytes from being altered by newline translation.
    auto writeLink = [&](const std::string& name, const std::string& target) {
        test::LinkParts parts;
        parts.wideBase = std::u16string(folder.begin(), folder.end());
        parts.wideSuffix = std::u16string(target.begin(), target.end());
        std::ofstream(folder + name, std::ios::binary) << test::BuildLink(parts);
    };
    writeLink("picture.lnk", "good.fake");
    // Needs two steps: chain.lnk leads to picture.lnk, which leads to good.fake.
    writeLink("chain.lnk", "picture.lnk");
    // Points at itself, so it never reaches an image; LoadImage must give up and return false.
    writeLink("loop.lnk", "loop.lnk");

    SPtr<ImageTexture> texture = env.Make<ImageTexture>("ImageTexture");
    MF<std::string> list = Strings({folder + "picture.lnk", folder + "chain.lnk", folder + "loop.lnk"});
    AppearanceTestEnv::Set(*texture, "url", list);
    for (uint32_t index = 0; index < 3; ++index) {
        uint8_t* pixels = nullptr;
        bool available = false;
        int32_t format = 0, width = 0, height = 0, levels = 0;
        const bool loaded = texture->LoadImage(false, pixels, index, available, format, width, height, levels);
        EXPECT_EQ(loaded, index < 2) << index;
        if (loaded) {
            EXPECT_EQ(width, 1);
            EXPECT_TRUE(texture->FreeImage(pixels));
        }
    }
    // Released while the download manager and the counter still exist, since destroying the
    // texture may use both.
    texture = nullptr;
    env.registry.SetDownloadManager(nullptr);
}

// Builds an image without checking that the number of values fits the size, which lets the
// malformed cases below be made with the same helper.
PixelImage Image(int32_t width, int32_t height, int32_t components, std::vector<int32_t> values) {
    PixelImage image;
    image.SetWidth(width);
    image.SetHeight(height);
    image.SetComponents(components);
    image.GetPixels() = std::move(values);
    return image;
}

// The fields start at -7, a value no conversion here should produce, so a field that still reads
// -7 was not written by LoadImage.
struct Conversion {
    int32_t format = -7, width = -7, height = -7, levels = -7;
    std::vector<uint8_t> bytes;
};

// Runs one conversion and copies the result out, so callers need not manage the buffer. LoadImage
// is expected to return true even when it has no pixels to give.
Conversion Convert(PixelTexture& texture) {
    Conversion result;
    uint8_t* pixels = nullptr;
    bool available = true;
    EXPECT_TRUE(texture.LoadImage(true, pixels, 0, available, result.format, result.width, result.height,
                                  result.levels));
    if (pixels) {
        // Counts four bytes per pixel: a width of 2 gives 8 bytes a row. This is right for four
        // components, and for smaller formats where padding fills the row to the same size, as
        // with one grey pixel padded from 1 byte to 4. Wider grey images would need another
        // formula.
        const size_t rowBytes = (static_cast<size_t>(result.width) * 4 + 3) / 4 * 4;
        result.bytes.assign(pixels, pixels + rowBytes * static_cast<size_t>(result.height));
    }
    // False means that the node did not release the buffer, so the caller does so below. When
    // there was no image the pointer is null, and delete[] then does nothing.
    EXPECT_FALSE(texture.FreeImage(pixels));
    delete[] pixels;
    return result;
}

// Takes images with no pixels, three components, four components and one component through the
// conversion, checking the format code, the order of bytes and rows, and the padding.
TEST(PixelTextureTest, ConvertsRowsTopFirstPaddedToFourBytes) {
    AppearanceTestEnv env;
    SPtr<PixelTexture> texture = env.Make<PixelTexture>("PixelTexture");
    // The default image gives no buffer and leaves the format alone.
    Conversion none = Convert(*texture);
    EXPECT_EQ(none.format, -7);
    EXPECT_EQ(none.levels, 1);
    EXPECT_TRUE(none.bytes.empty());

    // Three RGB pixels: 9 bytes used of a 12-byte row.
    SF<PixelImage> rgb(Image(3, 1, 3, {0x010203, 0x040506, 0x070809}));
    AppearanceTestEnv::Set(*texture, "image", rgb);
    uint8_t* pixels = nullptr;
    bool available = true;
    int32_t format = 0, width = 0, height = 0, levels = 0;
    ASSERT_TRUE(texture->LoadImage(false, pixels, 0, available, format, width, height, levels));
    EXPECT_EQ(format, 5);
    // A pixel value is split from its high byte down, so 0x010203 becomes 1, 2, 3. The three
    // padding bytes are expected to be zero and not left undefined.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 12),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
    delete[] pixels;

    // Bottom row p0 p1 first in the value; the buffer starts with the top row p2 p3.
    SF<PixelImage> rgba(Image(2, 2, 4, {0x0A0B0C0D, 0x01, 0x02, static_cast<int32_t>(0xFF000003)}));
    AppearanceTestEnv::Set(*texture, "image", rgba);
    Conversion turned = Convert(*texture);
    EXPECT_EQ(turned.format, 15);
    // The third value, 0x02, comes first as 0, 0, 0, 2, followed by 0xFF000003 as 0xFF, 0, 0, 3.
    // That last value is negative as an int32_t, so its top byte must come out as 0xFF whatever
    // the sign.
    EXPECT_EQ(turned.bytes,
              (std::vector<uint8_t>{0, 0, 0, 2, 0xFF, 0, 0, 3, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 1}));
    EXPECT_EQ(texture->GetImageWidth(), 2);

    SF<PixelImage> grey(Image(1, 1, 1, {0x1234}));
    AppearanceTestEnv::Set(*texture, "image", grey);
    EXPECT_EQ(Convert(*texture).format, 2);
}

// Images that arrive by routes and scripts are not checked on the way in: the conversion
// itself refuses short images and impossible sizes instead of reading past the values.
TEST(PixelTextureTest, ShortOrMalformedImagesConvertEmpty) {
    // In turn: three values where 2 x 2 needs four, a negative width, five components, and a size
    // whose pixel count is 2 to the power 32. That product wraps to 0 in 32 bits, so a length
    // check done in that width would let the last image through.
    const std::vector<PixelImage> images = {
        Image(2, 2, 3, {1, 2, 3}),
        Image(-1, 2, 3, {1, 2}),
        Image(1, 1, 5, {1}),
        Image(0x10000, 0x10000, 4, {1}),
    };
    AppearanceTestEnv env;
    SPtr<PixelTexture> texture = env.Make<PixelTexture>("PixelTexture");
    for (const PixelImage& image : images) {
        SF<PixelImage> value(image);
        AppearanceTestEnv::Set(*texture, "image", value);
        Conversion result = Convert(*texture);
        // Zero and not -7: a refused image still has its size written, so a caller sees an empty
        // image and not stale numbers.
        EXPECT_EQ(result.width, 0);
        EXPECT_EQ(result.height, 0);
        EXPECT_TRUE(result.bytes.empty());
    }
    // The log is read once after all images; this message comes from the first of them, whose
    // three values fall short of four.
    EXPECT_NE(env.TakeLog().find("PixelTexture image of 2 x 2 pixels with 3 components holds 3 values"),
              std::string::npos);
}

// The image and the sampling properties have separate marks, so a change to one must not look like
// a change to the other. Both are cleared after the cache is installed, so that whatever they held
// before does not count.
TEST(PixelTextureTest, ImageAndPropertiesMarkTheCache) {
    AppearanceTestEnv env;
    SPtr<PixelTexture> texture = env.Make<PixelTexture>("PixelTexture");
    auto* cache = new PixelTextureRenderFlags();
    texture->SetRenderCache(std::unique_ptr<PixelTextureRenderFlags>(cache));
    cache->imageChanged = 0;
    cache->propertiesChanged = 0;
    EventLog events;
    events.Watch(texture->image, "image");
    SF<PixelImage> value(Image(1, 1, 1, {7}));
    AppearanceTestEnv::Set(*texture, "image", value);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"image"});
    EXPECT_EQ(cache->imageChanged, 1);
    EXPECT_EQ(cache->propertiesChanged, 0);
    // The texture tells child changes apart by the first number: 51 leaves the mark alone, while
    // 208 sets it.
    texture->OnChildChanged(51, 0);
    EXPECT_EQ(cache->propertiesChanged, 0);
    texture->OnChildChanged(208, 0);
    EXPECT_EQ(cache->propertiesChanged, 1);
    // A PixelTexture has no URL to name, so its failure text speaks of the node alone.
    texture->ReportLoadFailure(&env.registry);
    EXPECT_NE(env.TakeLog().find("CONTENT: Unable to load PixelTexture"), std::string::npos);
}

} // namespace
