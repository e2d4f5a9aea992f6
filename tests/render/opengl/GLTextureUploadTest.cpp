/*
 * Uploads images through the engine and asks GL what was stored, covering scaling, format
 * conversion, mip chains, compression, video layouts and volumes. Each fixture test starts with a
 * fresh 2D texture bound, and the upload fills whichever texture is bound to its target. The
 * returned byte count is the amount of source data used, including row padding, and zero means
 * nothing was uploaded. Format codes index a table that is shared by the whole process and has a
 * switch for sRGB, so tests that turn the switch on must turn it off again.
 */
#include "render/opengl/gl/GLTextureFormats.h"
#include "render/opengl/gl/GLTextureUpload.h"

#include <cstring>

#include "render/opengl/GLTestSupport.h"

namespace core {
namespace {

// A texture object bound for each test, as the texture caches hand one to the upload.
class TextureUploadTest : public kelvra_gl_test::EngineTest {
protected:
    void SetUp() override {
        kelvra_gl_test::EngineTest::SetUp();
        // A skip or failure in the base SetUp returns only from that function. Without this check
        // the GL calls below would run with no context.
        if (IsSkipped() || HasFatalFailure())
            return;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    void TearDown() override {
        // The texture is deleted while the engine's context still exists, so the base TearDown
        // comes last. After a skip the name is still 0.
        if (texture)
            glDeleteTextures(1, &texture);
        SetTextureFormatsSRGB(false);
        kelvra_gl_test::EngineTest::TearDown();
    }
    GLint LevelParameter(GLint level, GLenum name, GLenum target = GL_TEXTURE_2D) {
        GLint value = 0;
        glGetTexLevelParameteriv(target, level, name, &value);
        return value;
    }
    // GL starts this parameter at 1000, so 1000 in a test means that the upload did not limit the
    // chain.
    GLint MaxLevel(GLenum target = GL_TEXTURE_2D) {
        GLint value = 0;
        glGetTexParameteriv(target, GL_TEXTURE_MAX_LEVEL, &value);
        return value;
    }
    // The code is passed by reference because an upload may change it to the format it really
    // stored. A requested code of 0 asks for no conversion.
    size_t Upload(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t& code, int32_t levels,
                  int32_t allowedWidth, int32_t allowedHeight, bool compress, bool mipmaps, int32_t requested = 0) {
        return engine->UploadTextureImage(pixels.data(), width, height, code, levels, GL_TEXTURE_2D, allowedWidth,
                                          allowedHeight, compress, mipmaps, requested, 0);
    }

    GLuint texture = 0;
};

TEST_F(TextureUploadTest, ByteCountsCountPaddedRows) {
    // Rows of 9 bytes are padded to 12.
    std::vector<uint8_t> pixels(36, 200);
    int32_t code = 5;
    // Three rows of 12 bytes make 36, where unpadded rows would give 27.
    EXPECT_EQ(36u, Upload(pixels, 3, 3, code, 1, 3, 3, false, false));
    EXPECT_EQ(3, LevelParameter(0, GL_TEXTURE_WIDTH));
    EXPECT_EQ(GL_RGB8, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
}

TEST_F(TextureUploadTest, LargeImageIsScaledToTheAllowedSize) {
    std::vector<uint8_t> pixels(1000 * 3 * 600, 90);
    int32_t code = 5;
    // The count is that of the source, 1000 x 3 x 600 bytes, not of the scaled image. Both sides
    // are brought to 512, so the proportions are not kept.
    EXPECT_EQ(1800000u, Upload(pixels, 1000, 600, code, 1, 512, 512, false, false));
    EXPECT_EQ(512, LevelParameter(0, GL_TEXTURE_WIDTH));
    EXPECT_EQ(512, LevelParameter(0, GL_TEXTURE_HEIGHT));
    uint8_t texel[3] = {};
    std::vector<uint8_t> level(512 * 512 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, level.data());
    // Scaling a uniform image leaves it uniform, so the texel at any offset will do.
    std::memcpy(texel, level.data() + 1000, 3);
    EXPECT_EQ(90, texel[0]);
}

TEST_F(TextureUploadTest, LuminanceAskedAsAlphaBecomesAlpha) {
    std::vector<uint8_t> pixels(16, 128);
    int32_t code = 2;
    EXPECT_EQ(16u, Upload(pixels, 4, 4, code, 1, 4, 4, false, false, 1));
    // The caller's code is rewritten from luminance to alpha to match the stored format.
    EXPECT_EQ(1, code);
    EXPECT_EQ(GL_ALPHA8, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
}

TEST_F(TextureUploadTest, FloatRgbaKeepsItsAlpha) {
    if (!GLEW_ARB_texture_float)
        GTEST_SKIP() << "no float textures";
    // The alpha of 0.25 differs from the 1.0 that GL returns for a format without alpha.
    const float texels[4] = {1.0f, 0.5f, 0.25f, 0.25f};
    std::vector<uint8_t> pixels(sizeof texels);
    std::memcpy(pixels.data(), texels, sizeof texels);
    int32_t code = kTextureFormatRgbaFloat;
    EXPECT_EQ(16u, Upload(pixels, 1, 1, code, 1, 1, 1, false, false));
    EXPECT_EQ(GL_RGBA32F, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
    float read[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, read);
    EXPECT_FLOAT_EQ(0.25f, read[3]);
    EXPECT_EQ(static_cast<uint32_t>(GL_RGBA16F), GetTextureFormat(kTextureFormatRgbaHalf).internalFormat);
}

TEST_F(TextureUploadTest, LevelCountZeroOrOneIsOneLevel) {
    std::vector<uint8_t> pixels(8 * 8 * 4, 7);
    for (int32_t levels : {0, 1}) {
        int32_t code = 15;
        // One level of 8 x 8 RGBA pixels is 256 bytes, and a level count of 0 must not mean that
        // nothing is uploaded.
        EXPECT_EQ(256u, Upload(pixels, 8, 8, code, levels, 8, 8, false, false)) << levels;
        EXPECT_EQ(8, LevelParameter(0, GL_TEXTURE_WIDTH));
    }
}

TEST_F(TextureUploadTest, IncompleteMipChainEndsAtItsLastLevel) {
    // 64 x 64 down to 1 x 1 is seven levels; five stop at 4 x 4.
    std::vector<uint8_t> pixels(64 * 64 * 4 * 2, 50);
    int32_t code = 15;
    // 4 x (4096 + 1024 + 256 + 64 + 16) is 21824 bytes.
    const size_t five = 4 * (64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4);
    EXPECT_EQ(five, Upload(pixels, 64, 64, code, 5, 64, 64, false, true));
    // Level 4 is the fifth and last one supplied. Without this limit GL would treat the texture as
    // incomplete when sampling with mipmaps.
    EXPECT_EQ(4, MaxLevel());
    // The limit belongs to the texture object, so the full chain needs a new one to show the
    // untouched default.
    GLuint second = 0;
    glGenTextures(1, &second);
    glBindTexture(GL_TEXTURE_2D, second);
    // The levels of 2 x 2 and 1 x 1 add 20 bytes, which completes the chain.
    EXPECT_EQ(five + 4 * (2 * 2 + 1), Upload(pixels, 64, 64, code, 7, 64, 64, false, true));
    EXPECT_EQ(1000, MaxLevel());
    glDeleteTextures(1, &second);
}

TEST_F(TextureUploadTest, PrecompressedLevelsUploadAsTheyAre) {
    if (!GLEW_EXT_texture_compression_s3tc)
        GTEST_SKIP() << "no S3TC";
    // DXT1 takes 8 bytes per 4 x 4 block and at least one block per level: 32768 + 8192 + 2048 +
    // 512 + 128 + 32 + 8 + 8 + 8 is 43704 for the nine levels.
    std::vector<uint8_t> pixels(43704, 0);
    int32_t code = kTextureFormatDxt1;
    EXPECT_EQ(43704u, Upload(pixels, 256, 256, code, 9, 256, 256, true, true));
    EXPECT_EQ(1, LevelParameter(0, GL_TEXTURE_COMPRESSED));
    EXPECT_EQ(1, LevelParameter(8, GL_TEXTURE_WIDTH));
    EXPECT_EQ(1000, MaxLevel());
}

TEST_F(TextureUploadTest, CompressionWithoutHardwareMipmapsBuildsEveryLevel) {
    if (!GLEW_EXT_texture_compression_s3tc)
        GTEST_SKIP() << "no S3TC";
    // Turns off mipmap generation by GL, which takes effect once the settings are applied.
    registry.SetSetting("config/rendering/openGL/useSGISGenerateMipmap", false);
    engine->ApplySettings();
    std::vector<uint8_t> pixels(256 * 128 * 4, 77);
    int32_t code = 15;
    // Only the supplied level counts, 256 x 128 x 4 bytes. The levels built from it are not added.
    EXPECT_EQ(131072u, Upload(pixels, 256, 128, code, 1, 256, 128, true, true));
    EXPECT_EQ(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
    // Eight halvings bring 256 to 1. The height gets there at level 7 and then stays at 1.
    EXPECT_EQ(1, LevelParameter(8, GL_TEXTURE_WIDTH));
    EXPECT_EQ(1, LevelParameter(8, GL_TEXTURE_HEIGHT));
}

TEST_F(TextureUploadTest, UnsupportedCodesUploadNothing) {
    std::vector<uint8_t> pixels(64, 1);
    int32_t code = 99;
    EXPECT_EQ(0u, Upload(pixels, 4, 4, code, 1, 4, 4, false, false));
    code = -3;
    EXPECT_EQ(0u, Upload(pixels, 4, 4, code, 1, 4, 4, false, false));
    // A level that was never defined reports a width of 0, so neither call allocated an image.
    EXPECT_EQ(0, LevelParameter(0, GL_TEXTURE_WIDTH));
}

TEST_F(TextureUploadTest, VideoFormatsAreInTheTable) {
    // NV12: Y rows then interleaved UV rows, uploaded as one luminance image of 3/2 the height.
    std::vector<uint8_t> nv12(4 * 6, 16);
    int32_t code = kTextureFormatNv12;
    // A 4 x 4 picture has 16 bytes of Y and 8 of UV, hence 4 x 6. Compression is asked for, yet
    // the stored format stays plain luminance.
    EXPECT_EQ(24u, Upload(nv12, 4, 6, code, 1, 4, 6, true, false));
    EXPECT_EQ(GL_LUMINANCE8, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
    // YUY2 packs two bytes per pixel, which fit a luminance and alpha pair.
    std::vector<uint8_t> yuy2(4 * 4 * 2, 16);
    code = kTextureFormatYuy2;
    EXPECT_EQ(32u, Upload(yuy2, 4, 4, code, 1, 4, 4, true, false));
    EXPECT_EQ(GL_LUMINANCE8_ALPHA8, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
}

TEST_F(TextureUploadTest, VolumeIsBroughtToTheAllowedSize) {
    GLuint volume = 0;
    glGenTextures(1, &volume);
    glBindTexture(GL_TEXTURE_3D, volume);
    std::vector<uint8_t> pixels(8 * 8 * 4 * 4, 33);
    int32_t code = 15;
    // As with flat images the count is that of the source, 8 x 8 x 4 x 4 bytes, although each side
    // is halved.
    EXPECT_EQ(pixels.size(), engine->UploadTextureImage3D(pixels.data(), 8, 8, 4, code, 1, 4, 4, 2, false, false,
                                                          0, 0));
    EXPECT_EQ(4, LevelParameter(0, GL_TEXTURE_WIDTH, GL_TEXTURE_3D));
    EXPECT_EQ(2, LevelParameter(0, GL_TEXTURE_DEPTH, GL_TEXTURE_3D));
    glDeleteTextures(1, &volume);
}

TEST_F(TextureUploadTest, VolumeLevelsAreStoredAsTheRequestedCodeAndPrecompressedOnesWarnUncompressed) {
    registry.SetSetting("config/interface/contentInfo", true);
    // The registry has to read its interface settings again before the content warning checked
    // below can appear.
    registry.ReadInterfaceSettings();
    GLuint volume = 0;
    glGenTextures(1, &volume);
    glBindTexture(GL_TEXTURE_3D, volume);
    // 2 x 2 x 2 then 1 x 1 x 1 of RGB rows (6 bytes padded to 8, then 3 to 4), asked for as RGBA.
    std::vector<uint8_t> pixels(8 * 2 * 2 + 4, 120);
    int32_t code = 5;
    // The code is captured by reference, so a change made by one upload would carry over to the
    // next.
    auto upload = [&](int32_t requested) {
        return engine->UploadTextureImage3D(pixels.data(), 2, 2, 2, code, 2, 2, 2, 2, false, true, requested, 0);
    };
    EXPECT_EQ(pixels.size(), upload(15));
    EXPECT_EQ(GL_RGBA8, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT, GL_TEXTURE_3D));
    EXPECT_EQ(GL_RGBA8, LevelParameter(1, GL_TEXTURE_INTERNAL_FORMAT, GL_TEXTURE_3D));
    // With no request the volume goes back to RGB, which also shows that the first upload left the
    // code at 5.
    EXPECT_EQ(pixels.size(), upload(0));
    EXPECT_EQ(GL_RGB8, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT, GL_TEXTURE_3D));

    if (GLEW_EXT_texture_compression_s3tc) {
        // Two DXT1 levels of 4 x 4 x 1 and 2 x 2 x 1: one block each.
        std::vector<uint8_t> blocks(16, 0);
        code = kTextureFormatDxt1;
        // A level smaller than a block still takes a full one, so two levels of 8 bytes make 16.
        // Compression is off here, which is what brings up the warning.
        EXPECT_EQ(16u, engine->UploadTextureImage3D(blocks.data(), 4, 4, 1, code, 2, 4, 4, 1, false, true, 0, 0));
        EXPECT_NE(std::string::npos, registry.GetLogText().find("Quality warning: Cannot decompress image"))
            << registry.GetLogText();
    }
    glDeleteTextures(1, &volume);
}

TEST(TextureFormats, SRGBSwitchReplacesTheLinearFormats) {
    // The switch changes the shared table and needs no GL context. It is turned back below so that
    // later tests see the linear formats.
    SetTextureFormatsSRGB(true);
    EXPECT_EQ(static_cast<uint32_t>(GL_SRGB8_ALPHA8), GetTextureFormat(15).internalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT),
              GetTextureFormat(15).compressedInternalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_SLUMINANCE8), GetTextureFormat(2).internalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_COMPRESSED_SRGB_S3TC_DXT1_EXT), GetTextureFormat(30).internalFormat);
    // The BPTC code and the fields other than the internal formats never change.
    EXPECT_EQ(static_cast<uint32_t>(GL_COMPRESSED_RGBA_BPTC_UNORM), GetTextureFormat(35).internalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_RGBA), GetTextureFormat(15).pixelFormat);
    SetTextureFormatsSRGB(false);
    EXPECT_EQ(static_cast<uint32_t>(GL_RGBA8), GetTextureFormat(15).internalFormat);
}

TEST(TextureFormats, PowerOfTwoAndLevelSizes) {
    // Zero passes as a power of two, while negative numbers do not.
    for (int32_t n : {0, 1, 2, 4, 1024})
        EXPECT_TRUE(IsPowerOfTwo(n)) << n;
    for (int32_t n : {3, 6, 1000, -4})
        EXPECT_FALSE(IsPowerOfTwo(n)) << n;
    // Block formats round each side up to 4: 1 x 1 takes one block of 8 bytes, and 5 x 3 in code
    // 31 takes two blocks of 16.
    EXPECT_EQ(8u, TextureLevelBytes(GetTextureFormat(30), 1, 1));
    EXPECT_EQ(32768u, TextureLevelBytes(GetTextureFormat(30), 256, 256));
    EXPECT_EQ(32u, TextureLevelBytes(GetTextureFormat(31), 5, 3));
    // The last argument is the depth: two slices of 36 bytes, each with its rows padded to 12.
    EXPECT_EQ(36u * 2, TextureLevelBytes(GetTextureFormat(5), 3, 3, 2));
}

} // namespace
} // namespace core
