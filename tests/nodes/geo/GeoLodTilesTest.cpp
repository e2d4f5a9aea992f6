#include "runtime/support/RuntimeTestEnv.h"

#include "core/module/ResourceFetcher.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/structure/Inline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void WriteTileFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Two tiles in folders of their own, each naming its neighbours by relative URLs; the world's folder
// holds none of those files.
TEST(GeoLodTilesTest, RelativeUrlsInATileResolveAgainstTheTilesFolder) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Immersive\n"
                                    "DEF L GeoLOD { geoSystem \"GC\" child1Url \"tiles/a.x3dv\"\n"
                                    "  child2Url \"tiles/deeper/b.wrl\" }\n",
                                    ".x3dv");
    const std::string home = env.home.Root();
    WriteTileFile(home + "/tiles/a.x3dv", "#X3D V3.0 utf8\nPROFILE Immersive\nDEF InA Inline { url \"inner.x3dv\" }\n"
                                          "Shape { appearance Appearance { texture DEF TexA ImageTexture {\n"
                                          "  url \"stone.png\" } } }\n");
    WriteTileFile(home + "/tiles/inner.x3dv", "#X3D V3.0 utf8\nPROFILE Immersive\nShape {}\n");
    WriteTileFile(home + "/tiles/deeper/b.wrl", "#VRML V2.0 utf8\nDEF InB Inline { url \"inner.wrl\" }\n");
    WriteTileFile(home + "/tiles/deeper/inner.wrl", "#VRML V2.0 utf8\nShape {}\n");
    const std::string worldUrl = env.world->GetWorldUrl();
    const std::string worldBase = env.world->GetBaseUrl();

    auto* lod = dynamic_cast<core::GeoLOD*>(env.Node("L"));
    ASSERT_NE(lod, nullptr);
    lod->LoadChildren();
    ASSERT_EQ(lod->GetTiles(0).GetCount(), 2u);
    ASSERT_EQ(lod->GetTiles(1).GetCount(), 1u);

    for (const char* name : {"InA", "InB"}) {
        auto* inlined = dynamic_cast<core::Inline*>(env.Node(name));
        ASSERT_NE(inlined, nullptr) << name;
        EXPECT_TRUE(inlined->LoadContent()) << name;
    }
    auto* texture = dynamic_cast<core::ImageTexture*>(env.Node("TexA"));
    ASSERT_NE(texture, nullptr);
    core::ResourceFetcher* fetcher = env.browser.registry.GetResourceFetcher();
    ASSERT_NE(fetcher, nullptr);
    EXPECT_EQ(fetcher->GetBaseUrl(texture->url.GetBaseUrlIndex()), home + "/tiles");

    // Reading a tile does not move the world: its address and base stay for what is read later.
    EXPECT_EQ(env.world->GetWorldUrl(), worldUrl);
    EXPECT_EQ(env.world->GetBaseUrl(), worldBase);
}

// Tiles load inside the frame: one that cannot be had is asked for once, not every frame it is in range.
TEST(GeoLodTilesTest, AMissingTileIsNotFetchedAgain) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Immersive\n"
                                    "DEF L GeoLOD { geoSystem \"GC\" child1Url \"tiles/missing.x3dv\" }\n",
                                    ".x3dv");
    auto* lod = dynamic_cast<core::GeoLOD*>(env.Node("L"));
    ASSERT_NE(lod, nullptr);
    lod->LoadChildren();
    EXPECT_EQ(lod->GetTiles(0).GetCount(), 0u);
    // Even once the file appears, the frame does not ask again.
    WriteTileFile(env.home.Root() + "/tiles/missing.x3dv", "#X3D V3.0 utf8\nPROFILE Immersive\nShape {}\n");
    lod->LoadChildren();
    EXPECT_EQ(lod->GetTiles(0).GetCount(), 0u);
}

} // namespace
