/*
 * Checks the way from an image file to a viewer scene: format names and their alpha, loading
 * through shortcuts, and the Show functions of the three viewers. The fixtures write files with
 * dummy contents and rely on fake loaders that go by the extension. The loaders' log gives the
 * paths that were loaded and a count, alive, that has to be back at zero after the calls. The
 * viewers share one signature, so a table of function pointers runs them through the same
 * refusals.
 */
#include "io/wrappers/WrapperTestEnv.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "io/wrappers/CubeMapViewerScene.h"
#include "io/wrappers/ImageViewerScene.h"
#include "io/wrappers/LoadImageFile.h"
#include "io/wrappers/Texture3DViewerScene.h"
#include "io/wrappers/TextureFormat.h"
#include "io/wrappers/WrapperScene.h"
#include "services/util/ShellLinkBuilder.h"

#include <gtest/gtest.h>

namespace iotest {
namespace {

// Names match whole and by letter case: "rgba" and "RGBA " with a trailing space both give 0.
// DEFAULT gives 0 as well, so that code cannot tell an unknown name from the default.
TEST(TextureFormatTest, NamesMapToCodesExactly) {
    struct Case {
        const char* name;
        int32_t code;
    } const cases[] = {
        {"RGBA", 15},    {"LUMINANCE_ALPHA_LATC2", 34},
        {"rgba", 0},     {"", 0},
        {"DEFAULT", 0},  {"A", 1},
        {"L16", 3},      {"BGRX", 14},
        {"RGBA32F", 29}, {"RGB_DXT1", 30},
        {"L_LATC1", 33}, {"RGBA_BPTC", 35},
        {"NV12_L", 36},  {"YUY2", 37},
        {"RGBA ", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::TextureFormatFromName(c.name), c.code) << c.name;
}

TEST(TextureFormatTest, AlphaFollowsTheLayout) {
    for (int32_t code : {1, 4, 15, 16, 17, 23, 26, 28, 29, 31, 32, 34, 35})
        EXPECT_TRUE(core::FormatHasAlpha(code)) << code;
    // The highest code in the name table above is 37, so 38 and 1000 lie past it and -1 lies
    // below; such codes must answer false too.
    for (int32_t code : {-1, 0, 2, 5, 14, 24, 25, 30, 33, 36, 37, 38, 1000})
        EXPECT_FALSE(core::FormatHasAlpha(code)) << code;
}

struct LoadImageFileTest : ::testing::Test {
    // Gives back just the success of the load. The pixels go back to the loader that LoadImageFile
    // hands out with them, so callers have nothing to free.
    bool Load(const std::string& path) {
        uint8_t* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        int32_t levels = 0;
        core::SPtr<core::ImageLoaderBase> loader;
        const bool loaded =
            core::LoadImageFile(&env.registry, path, pixels, width, height, format, levels, "", &loader);
        // Looks at the pixels and not at the result, so that pixels handed out by a failed load
        // would be freed as well.
        if (pixels) {
            EXPECT_TRUE(loader) << "pixels come with the loader that frees them";
            // EXPECT_TRUE does not stop the test, so a null loader has to be kept from the call
            // below.
            if (loader)
                loader->FreeImage(pixels);
        }
        return loaded;
    }
    WrapperTestEnv env;
};

TEST_F(LoadImageFileTest, FollowsShortcutsToTheirTarget) {
    const std::string target = env.WriteFile("picture.rgba", "x");
    core::test::LinkParts parts;
    const size_t slash = target.rfind('/');
    // The + 1 keeps the slash in the base: "/tmp/x/picture.rgba" splits into "/tmp/x/" and
    // "picture.rgba". Each byte is widened on its own, which gives correct UTF-16 for ASCII paths
    // only.
    parts.wideBase = std::u16string(target.begin(), target.begin() + static_cast<long>(slash) + 1);
    parts.wideSuffix = std::u16string(target.begin() + static_cast<long>(slash) + 1, target.end());
    const std::string link = env.WriteFile("picture.lnk", core::test::BuildLink(parts));
    // A link to the link: chains are followed too.
    core::test::LinkParts outer = parts;
    // The copied base still names the same folder, so changing the suffix is enough to point at
    // the first link.
    outer.wideSuffix = u"picture.lnk";
    const std::string chain = env.WriteFile("chain.lnk", core::test::BuildLink(outer));

    EXPECT_TRUE(Load(link));
    EXPECT_TRUE(Load(chain));
    // Both loads reach the loader with the final target; the paths of the links themselves never
    // do.
    EXPECT_EQ(env.images.loadedPaths, (std::vector<std::string>{target, target}));
}

TEST_F(LoadImageFileTest, RefusesWhatNoLoaderTakes) {
    // A link that names itself as its target: following it never arrives at an image, so the load
    // has to give up instead of going round forever.
    core::test::LinkParts self;
    self.wideBase = std::u16string(env.home.Root().begin(), env.home.Root().end()) + u"/";
    self.wideSuffix = u"loop.lnk";
    const std::string loop = env.WriteFile("loop.lnk", core::test::BuildLink(self));
    const std::string broken = env.WriteFile("broken.lnk", "not a link");
    // Four different failures: a kind no loader takes, a .lnk file without link data, a link to
    // itself, and a name that is nothing but the extension.
    for (const std::string& path : {env.home.Root() + "/photo.png", broken, loop, std::string(".lnk")})
        EXPECT_FALSE(Load(path)) << path;
    EXPECT_TRUE(env.images.loadedPaths.empty());
    EXPECT_EQ(env.images.alive, 0);
}

using ShowFunction = bool (*)(core::BrowserContext*, const std::string&, const std::string&,
                              core::NodeField*);

struct ViewerCase {
    const char* name;
    ShowFunction show;
    const char* takes; // the one fake kind the viewer accepts
};

// The image viewer has to stay first, because the refusal test picks it out as kViewers[0] to
// allow it the rgb kind too.
const ViewerCase kViewers[] = {
    {"image", &core::ImageViewerScene::Show, "rgba"},
    {"cube map", &core::CubeMapViewerScene::Show, "cube"},
    {"volume", &core::Texture3DViewerScene::Show, "vol"},
};

struct ImageViewersTest : ::testing::Test {
    // Whether the engine can make the viewer's outer grouping node yet.
    bool CanMake(int nodeType) {
        core::SPtr<core::NodeBase> probe(env.Top().CreateNode(nodeType));
        return probe.Get() != nullptr;
    }
    WrapperTestEnv env;
};

TEST_F(ImageViewersTest, EachViewerTakesOnlyItsOwnKindAndLeavesTheWorldAloneOtherwise) {
    for (const char* kind : {"rgba", "rgb", "odd", "cube", "vol"})
        env.WriteFile(std::string("file.") + kind, "x");
    // Has the extension the cube map viewer takes but is never written, so for that viewer it is
    // the absent file that must cause the refusal.
    const std::string missing = "missing.cube";
    const std::string unknown = env.WriteFile("file.png", "x");
    for (const ViewerCase& viewer : kViewers) {
        for (const char* kind : {"rgba", "rgb", "odd", "cube", "vol"}) {
            // Leaves out the pairs that should succeed: a viewer's own kind, and rgb for the image
            // viewer. Of the 15 pairs 4 are skipped and 11 must be refused, "odd" by all three
            // viewers.
            if (std::string(kind) == viewer.takes ||
                (viewer.show == kViewers[0].show && std::string(kind) == "rgb"))
                continue;
            const std::string url = std::string("file.") + kind;
            EXPECT_FALSE(viewer.show(&env.registry, url, env.home.Root() + "/", &env.Top()))
                << viewer.name << " " << kind;
        }
        EXPECT_FALSE(viewer.show(&env.registry, missing, env.home.Root() + "/", &env.Top())) << viewer.name;
        // WriteFile returned the full path, so this URL needs no base folder, unlike the bare
        // names above.
        EXPECT_FALSE(viewer.show(&env.registry, unknown, "", &env.Top())) << viewer.name;
        EXPECT_FALSE(viewer.show(&env.registry, "", "", &env.Top())) << viewer.name;
    }
    EXPECT_EQ(env.Top().GetCount(), 0u);
    EXPECT_EQ(env.images.alive, 0);
}

TEST_F(ImageViewersTest, CubeMapAndVolumeScenesBuildAroundTheUrlAsGiven) {
    env.WriteFile("sky.cube", "x");
    env.WriteFile("head.vol", "x");
    const std::string base = env.home.Root() + "/";
    ASSERT_TRUE(core::CubeMapViewerScene::Show(&env.registry, "sky.cube", base, &env.Top()));
    ASSERT_TRUE(core::Texture3DViewerScene::Show(&env.registry, "head.vol", base, &env.Top()));
    // A scene is added behind those already there, so node 0 is the cube map and node 1 the
    // volume.
    ASSERT_EQ(env.Top().GetCount(), 2u);
    EXPECT_EQ(env.images.alive, 0);

    core::NodeBase* cube = env.Top().GetNode(0);
    EXPECT_EQ(NodeName(cube), "Group");
    core::NodeBase* cubeShape = FieldNode(cube, "children", 1);
    EXPECT_EQ(NodeName(cubeShape), "Shape");
    core::NodeBase* cubeTexture = FieldNode(FieldNode(cubeShape, "appearance"), "texture");
    EXPECT_EQ(NodeName(cubeTexture), "ImageCubeMapTexture");
    // The scene keeps the relative name it was given; the base folder is not joined to it.
    EXPECT_EQ(Urls(cubeTexture), std::vector<std::string>{"sky.cube"});
    EXPECT_EQ(NodeName(FieldNode(cubeShape, "geometry")), "IndexedFaceSet");

    core::NodeBase* volume = env.Top().GetNode(1);
    core::NodeBase* slice = FieldNode(FieldNode(volume, "children", 1), "children");
    core::NodeBase* volumeTexture = FieldNode(FieldNode(slice, "appearance"), "texture");
    EXPECT_EQ(NodeName(volumeTexture), "ImageTexture3D");
    EXPECT_EQ(Urls(volumeTexture), std::vector<std::string>{"head.vol"});
}

TEST_F(ImageViewersTest, ImageViewerShowsPlainImagesOnABackgroundThatFitsTheirAlpha) {
    // Both texts are checked ahead of the skip below, so this part runs even where an OrderedGroup
    // cannot be made.
    EXPECT_NE(core::ImageViewerScene::Text("a.png", true).find("Background2D { backColor 0.5 0.5 0.5 }"),
              std::string::npos);
    EXPECT_NE(core::ImageViewerScene::Text("a.jpg", false).find("Background2D { backColor 1 1 1 }"),
              std::string::npos);
    if (!CanMake(core::NodeTypeOrderedGroup))
        GTEST_SKIP() << "no OrderedGroup node class yet";
    env.WriteFile("photo.rgb", "x");
    ASSERT_TRUE(core::ImageViewerScene::Show(&env.registry, "photo.rgb", env.home.Root() + "/", &env.Top()));
    ASSERT_EQ(env.Top().GetCount(), 1u);
    EXPECT_EQ(NodeName(env.Top().GetNode(0)), "OrderedGroup");
}

TEST(ImageViewersWithoutReaderTest, AViewerWhoseSceneDoesNotParseAnswersFalseAndLeavesNothing) {
    IoTestEnv env; // no scene reader registered: every scene text fails
    ImageLoaderLog images;
    env.registry.RegisterModule(core::kModuleImageLoader,
                                [&images](core::Registry*) { return new FakeImageLoader(images); });
    for (const ViewerCase& viewer : kViewers) {
        // The file exists and is of the kind the viewer takes, which leaves the scene text as the
        // step that fails.
        const std::string url = std::string("file.") + viewer.takes;
        env.WriteFile(url, "x");
        EXPECT_FALSE(viewer.show(&env.registry, url, env.home.Root() + "/", &env.world->GetChildren()))
            << viewer.name;
    }
    EXPECT_EQ(env.world->GetChildren().GetCount(), 0u);
    EXPECT_EQ(images.alive, 0);
}

} // namespace
} // namespace iotest
