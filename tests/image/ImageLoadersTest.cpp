#include "core/module/SPtr.h"
#include "image/BMPLoader.h"
#include "image/ImageLoaders.h"
#include "image/PNGLoader.h"
#include "image/TGALoader.h"
#include "image/ImageTestSupport.h"
#include "services/Registry.h"
#include "services/TempFolder.h"
#include "services/media/MediaType.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace core {
namespace {

using test::Load;
using test::TempFolder;
using test::WriteBytes;

const std::vector<uint8_t> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const std::vector<uint8_t> kBmpStart = {'B', 'M', 0, 0, 0, 0};

class ImageLoadersTest : public ::testing::Test {
protected:
    ImageLoadersTest() { RegisterImageLoaders(registry); }

    // The name of the loader class the registry picks, or "" when none takes the file.
    std::string Chosen(const std::string& path, const std::string& hint) {
        SPtr<ContentHandlerBase> loader(registry.CreateLoader(kModuleImageLoader, path, hint));
        if (!loader)
            return "";
        const ContentHandlerBase& handler = *loader;
        const std::string name = typeid(handler).name();
        for (const char* known : {"PNGLoader", "JPEGLoader", "DDSLoader", "TGALoader", "J2KLoader", "BMPLoader", "GIFLoader"})
            if (name.find(known) != std::string::npos)
                return known;
        return name;
    }

    Registry registry;
    TempFolder folder;
};

TEST_F(ImageLoadersTest, ChoosesByContentFirstThenByName) {
    WriteBytes(folder / "picture.jpg", kPngSignature);
    WriteBytes(folder / "picture.tga", kBmpStart);
    WriteBytes(folder / "bitmap.dat", kBmpStart);
    WriteBytes(folder / "image.JPEG", {1, 2, 3});
    WriteBytes(folder / "short.png", {0x89, 'P', 'N'});
    WriteBytes(folder / "surface", {'D', 'D', 'S', ' '});
    WriteBytes(folder / "animation.png.bak", {'G', 'I', 'F', '8', '9', 'a'});
    struct Case {
        std::string path;
        std::string hint;
        std::string loader;
    } cases[] = {
        {folder / "picture.jpg", "", "PNGLoader"},   // content beats the name
        {folder / "picture.tga", "", "TGALoader"},   // a bitmap named .tga goes by its name
        {folder / "bitmap.dat", "", "BMPLoader"},
        {folder / "image.JPEG", "", "JPEGLoader"},
        {folder / "short.png", "", ""},              // too short for the signature, and no loader's name
        {folder / "surface", "", "DDSLoader"},
        {folder / "animation.png.bak", "", "GIFLoader"},
        {"", "Png", "PNGLoader"},
        {"", "PNG", "PNGLoader"},
        {"", "jpeg", "JPEGLoader"},
        {"", "dds", "DDSLoader"},
        {"", "tga", "TGALoader"},
        {"", "j2c", "J2KLoader"},
        {"", "bmp", "BMPLoader"},
        {"", "gif", "GIFLoader"},
        {"jpg", "", "JPEGLoader"},                   // a path without a '.' is its own extension
        {"noextension", "", ""},
        {folder / "x.jpc", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chosen(c.path, c.hint), c.loader) << c.path << " hint " << c.hint;
}

TEST_F(ImageLoadersTest, AnnouncesTheMediaTypesInRegistrationOrder) {
    registry.CollectMediaTypes();
    std::vector<MediaType> types;
    for (const MediaType& type : registry.GetMediaTypes())
        if (type.GetKind() == kModuleImageLoader)
            types.push_back(type);
    ASSERT_EQ(types.size(), 7u);
    const char* descriptions[] = {"png images", "jpeg images", "DDS images", "tga images",
                                  "JPEG2000",   "BMP images",  "gif images"};
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].GetDescription(), descriptions[i]);
        EXPECT_EQ(types[i].GetKind(), kModuleImageLoader);
    }
    EXPECT_EQ(types[1].GetExtensions(), (std::vector<std::string>{"jpg", "jpeg"}));
    EXPECT_EQ(types[4].GetExtensions(), (std::vector<std::string>{"jp2", "j2k", "j2c"}));
    EXPECT_EQ(types[4].GetMimeTypes(), (std::vector<std::string>{"image/jp2", "image/jpeg2000"}));
    EXPECT_EQ(types[2].GetMimeTypes(), (std::vector<std::string>{"image/dds"}));
    EXPECT_EQ(types[6].GetMimeTypes(), (std::vector<std::string>{"image/gif"}));
}

TEST(ImageLoaderTest, StrideIsAlignedInIntegersAndBounded) {
    EXPECT_EQ(ImageLoader::RowStride(3, 5, 4), 16);
    EXPECT_EQ(ImageLoader::RowStride(3, 5, 1), 15);
    EXPECT_EQ(ImageLoader::RowStride(1, 5, 0), 5);
    // Where single precision would lose the last byte.
    EXPECT_EQ(ImageLoader::RowStride(1, 65535, 4), 65536);
    EXPECT_EQ(ImageLoader::RowStride(4, 65536, 8), 262144);
    EXPECT_EQ(ImageLoader::RowStride(3, 65537, 4), -1);
    EXPECT_EQ(ImageLoader::RowStride(3, 0, 4), -1);
    EXPECT_FALSE(ImageLoader::SizeAllowed(65536, 65536, 4 * 65536));
    EXPECT_TRUE(ImageLoader::SizeAllowed(4096, 4096, 4 * 4096));
}

TEST(ImageLoaderTest, FreeImageTakesNullAndClearsThePointer) {
    BMPLoader loader;
    uint8_t* pixels = nullptr;
    loader.FreeImage(pixels);
    EXPECT_EQ(pixels, nullptr);
    pixels = ImageLoader::Allocate(16);
    ASSERT_NE(pixels, nullptr);
    loader.FreeImage(pixels);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(ImageLoader::Allocate(ImageLoader::kMaxBytes + 1), nullptr);
}

TEST(ImageLoaderTest, OnlyTheSurfaceLoaderOffersCubeMapsAndLeavesOutputsAlone) {
    PNGLoader loader(nullptr);
    uint8_t* pixels = nullptr;
    int32_t width = 7, height = 7, format = 7, mips = 7;
    EXPECT_FALSE(loader.LoadCubeMap("any.png", pixels, width, height, format, mips, 4));
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width + height + format + mips, 28);
    // PNG writes screenshots, without loss.
    bool lossy = true;
    EXPECT_TRUE(loader.CanWrite(lossy));
    EXPECT_FALSE(lossy);
}

} // namespace
} // namespace core
