#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;
using kelvra_snapshot_test::WriteSolidPng;

class InlineWorldsPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = pixels.Folder() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    bool Render(const std::string& world) {
        std::string log;
        const bool ok = pixels.Render(world, 64, 48, log);
        EXPECT_TRUE(ok) << log;
        return ok;
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

constexpr const char* kTile = "Shape { appearance Appearance { texture ImageTexture { url \"texture.png\" } } "
                              "geometry Box { size 1.5 1.5 0.1 } }";

TEST_F(InlineWorldsPixelTest, TexturesOfOneNameInTwoFoldersStayApart) {
    // Red in one folder, green in the other, each named texture.png and read by a world or a prototype
    // file of that folder; the left tile shows the first, the right tile the second.
    for (const char* folder : {"a", "b"}) {
        Write(std::string(folder) + "/tile.wrl", std::string("#VRML V2.0 utf8\n") + kTile + "\n");
        Write(std::string(folder) + "/proto.wrl", std::string("#VRML V2.0 utf8\nPROTO Tile [] { ") + kTile + " }\n");
    }
    WriteSolidPng((pixels.Folder() / "a" / "texture.png").string(), 255, 0, 0);
    WriteSolidPng((pixels.Folder() / "b" / "texture.png").string(), 0, 255, 0);
    const std::string view = "NavigationInfo { headlight FALSE }\nViewpoint { position 0 0 5 }\n";
    const std::string inlines = "#VRML V2.0 utf8\n" + view +
                                "Transform { translation -1 0 0 children Inline { url \"a/tile.wrl\" } }\n"
                                "Transform { translation 1 0 0 children Inline { url \"b/tile.wrl\" } }\n";
    const std::string prototypes = "#VRML V2.0 utf8\nEXTERNPROTO TileA [] \"a/proto.wrl\"\n"
                                   "EXTERNPROTO TileB [] \"b/proto.wrl\"\n" + view +
                                   "Transform { translation -1 0 0 children TileA { } }\n"
                                   "Transform { translation 1 0 0 children TileB { } }\n";
    for (const std::string& world : {inlines, prototypes}) {
        ASSERT_TRUE(Render(world));
        const auto left = pixels.At(19, 24);
        const auto right = pixels.At(45, 24);
        EXPECT_GT(left[0], 200) << world;
        EXPECT_LT(left[1], 60) << world;
        EXPECT_LT(right[0], 60) << world;
        EXPECT_GT(right[1], 200) << world;
    }
}

TEST_F(InlineWorldsPixelTest, AnInlinedViewpointIsNotTheInitialViewInEitherEncoding) {
    // The world has no viewpoint; the Inline's looks away from the white box, so the box in the middle of
    // the view shows that the world is framed whole instead.
    const std::string box = "Viewpoint { position 0 0 10 orientation 0 1 0 3.14159 }\n"
                            "Shape { appearance Appearance { material Material { emissiveColor 1 1 1 } } "
                            "geometry Box { } }\n";
    Write("child.x3dv", "#X3D V3.2 utf8\nPROFILE Interchange\n" + box);
    Write("child.wrl", "#VRML V2.0 utf8\n" + box);
    for (const char* child : {"child.x3dv", "child.wrl"}) {
        ASSERT_TRUE(Render(std::string("#VRML V2.0 utf8\nInline { url \"") + child + "\" }\n"));
        const auto centre = pixels.At(32, 24);
        EXPECT_GT(centre[0], 200) << child;
        EXPECT_GT(centre[2], 200) << child;
    }
}

// A classic file that breaks off shows what it finished; an XML document that is not well-formed shows
// nothing.
TEST_F(InlineWorldsPixelTest, AnInlinedWorldThatBreaksOffShowsWhatItsEncodingKeeps) {
    // The white box is whole; the file breaks off in the node after it.
    Write("cut.wrl", "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { emissiveColor 1 1 1 } } "
                     "geometry Box { } }\nTransform { translation 3 0 0 children [ Shape { geometry Sphere { radius");
    Write("cut.x3d", "<?xml version='1.0' encoding='UTF-8'?>\n<X3D profile='Immersive'><Scene>\n<Shape><Appearance>"
                     "<Material emissiveColor='1 1 1'/></Appearance><Box/></Shape>\n<Transform translation='3 0 0'>"
                     "<Shape><Sphere radius='");
    for (const auto& [child, shown] : {std::pair{"cut.wrl", true}, std::pair{"cut.x3d", false}}) {
        ASSERT_TRUE(Render(std::string("#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\n"
                                       "Viewpoint { position 0 0 10 }\nInline { url \"") +
                           child + "\" }\n"));
        const auto centre = pixels.At(32, 24);
        EXPECT_EQ(shown, centre[0] > 200) << child;
        EXPECT_EQ(shown, centre[1] > 200) << child;
    }
}

} // namespace
