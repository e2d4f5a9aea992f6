// The cache-building walk reaches every node drawing may need and loads Inline content, inside the walk
// or as a queued subtree of its own; the freeing walk drops the GPU side of geometry and image textures.
#include "runtime/support/RuntimeTestEnv.h"

#include "core/scene/RootContext.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedLineSet.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "render/caches/ComposedShaderRenderCache.h"
#include "render/caches/FormRenderCache.h"
#include "render/caches/GeometryRenderFlags.h"
#include "render/caches/ImageTextureRenderFlags.h"
#include "render/caches/LineRenderFlags.h"
#include "render/caches/PrimitiveRenderFlags.h"
#include "runtime/CacheVisitor.h"
#include "runtime/FreeCacheVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using core::Inline;

// Records the named nodes in walk order, with what the shape's appearance asked of each geometry.
class RecordingCacheVisitor : public core::CacheVisitor {
public:
    using CacheVisitor::CacheVisitor;
    struct Seen {
        std::string name;
        bool textured;
        bool lit;
    };
    std::vector<Seen> seen;
    // A name that was not visited gives seen.size(), not an error. "Visited" is therefore tested
    // as index less than size, and an order check between two names needs the later one known to
    // be present.
    size_t IndexOf(const std::string& name) const {
        const auto found = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.name == name; });
        return found == seen.end() ? seen.size() : static_cast<size_t>(found - seen.begin());
    }
    // The pointer leads into the vector, so it holds only until the visitor records another node.
    const Seen* Find(const std::string& name) const {
        const size_t index = IndexOf(name);
        return index < seen.size() ? &seen[index] : nullptr;
    }

protected:
    // Replaces the building step without calling the base, so a node is noted and not built. The
    // texture and light state belongs to the shape being walked and has to be read now, during the
    // visit. Unnamed nodes are left out.
    void _BuildNode(const core::NodeBase& node) override {
        if (!node.GetName().empty())
            seen.push_back({node.GetName(), IsTextured(), IsLit()});
    }
};

// The Switch shows only its first choice, so finding Textured and Shaded proves that hidden
// choices are walked as well. The Inline stands between the Switch and After, which makes the
// moment of its loading visible in the order of the records.
std::string CacheWalkWorldText(const std::string& inlineFields) {
    return "#X3D V3.0 utf8\nPROFILE Full\n"
           "DEF Top Group { children [\n"
           "  DEF Sw Switch { whichChoice 0 choice [\n"
           "    Shape { appearance Appearance { material Material { } } geometry DEF Lit IndexedFaceSet { } }\n"
           "    Shape { appearance Appearance { texture ImageTexture { } } geometry DEF Textured IndexedFaceSet { } }\n"
           "    Shape { appearance Appearance { shaders ComposedShader { } } geometry DEF Shaded IndexedFaceSet { } }\n"
           "  ] }\n"
           "  DEF In Inline { " + inlineFields + " }\n"
           "  DEF After Shape { geometry DEF Plain IndexedFaceSet { } }\n"
           "] }\n";
}

struct CacheWalkTest : ::testing::Test {
    // Writes the Inline's file first and then builds a new world, replacing the one of an earlier
    // call. The url is passed in by the test, because the directory is known only at run time.
    void Load(const std::string& inlineFields) {
        std::ofstream(env.Root() + "/inner.wrl", std::ios::binary)
            << "#VRML V2.0 utf8\nDEF Inner Shape { geometry DEF InnerBox Box { } }\n";
        world = std::make_unique<runtimetest::RuntimeTestEnv>(CacheWalkWorldText(inlineFields), ".x3dv");
    }
    Inline& InlineNode() { return static_cast<Inline&>(*world->Node("In")); }
    // Despite its name this is only the temporary directory; the browser and the scene are in
    // world.
    testsupport::TempHome env;
    std::unique_ptr<runtimetest::RuntimeTestEnv> world;
};

TEST_F(CacheWalkTest, InlinesLoadInsideTheWalkOrAsTheirOwnQueuedSubtree) {
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "waitForResources on" : "waitForResources off");
        Load("url [ \"missing.wrl\" \"" + env.Root() + "/inner.wrl\" ]");
        world->browser.registry.SetSetting("config/rendering/waitForResources", wait);
        RecordingCacheVisitor walk(&world->browser.registry);
        // Enqueue runs the walk before it returns, including subtrees queued on the way, hence the
        // empty queue right after it.
        walk.Enqueue(world->world.Get());
        EXPECT_EQ(walk.GetQueueLength(), 0u);
        EXPECT_EQ(InlineNode().GetState(), Inline::StateReady);
        ASSERT_EQ(InlineNode().GetContent().GetCount(), 1u);
        // The second url serves; a failed first entry is no warning.
        EXPECT_EQ(world->browser.registry.TakeLogText(), "");
        // This must be certain before the order is compared: a missing Inner would have the index
        // seen.size() and pass the "greater than Plain" check below.
        ASSERT_LT(walk.IndexOf("Inner"), walk.seen.size());
        // With waiting on, the content is walked at the Inline's own place, ahead of After. With
        // it off, it is queued and comes after Plain, the last named node of the main tree.
        if (wait)
            EXPECT_LT(walk.IndexOf("Inner"), walk.IndexOf("After"));
        else
            EXPECT_GT(walk.IndexOf("Inner"), walk.IndexOf("Plain"));
        // Loaded once: a later walk finds the content there.
        RecordingCacheVisitor again(&world->browser.registry);
        again.Enqueue(world->world.Get());
        // An index equal to the size means not recorded: the second walk does not go down into the
        // loaded content again.
        EXPECT_EQ(again.IndexOf("Inner"), again.seen.size());
        world.reset();
    }
}

TEST_F(CacheWalkTest, EveryChoiceIsReachedWithWhatItsAppearanceAsks) {
    Load("url \"" + env.Root() + "/inner.wrl\"");
    RecordingCacheVisitor walk(&world->browser.registry);
    walk.Enqueue(world->world.Get());
    const struct {
        const char* name;
        bool textured;
        bool lit;
    } expected[] = {{"Lit", false, true}, {"Textured", true, false}, {"Shaded", true, true}, {"Plain", false, false}};
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        const RecordingCacheVisitor::Seen* seen = walk.Find(row.name);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->textured, row.textured);
        EXPECT_EQ(seen->lit, row.lit);
    }
    // A subtree queued on its own is reported finished once; world roots are not.
    walk.Enqueue(world->Node("Sw"));
    // Asking takes the entry away, so the same question gives false the second time.
    EXPECT_TRUE(walk.TakeFinished(world->Node("Sw")));
    EXPECT_FALSE(walk.TakeFinished(world->Node("Sw")));
    EXPECT_FALSE(walk.TakeFinished(world->world.Get()));
}

// A walk that builds no appearance ahead leaves every geometry untold of its appearance, and one that
// builds no geometry ahead does not reach the geometries.
class SelectiveCacheVisitor : public RecordingCacheVisitor {
public:
    // The two flags decide which halves of a Shape the walk enters; recording stays as in the base
    // class.
    SelectiveCacheVisitor(core::BrowserContext* browser, bool appearances, bool geometries)
        : RecordingCacheVisitor(browser), m_appearances(appearances), m_geometries(geometries) {}

protected:
    bool _WalksAppearances() const override { return m_appearances; }
    bool _WalksGeometries() const override { return m_geometries; }

private:
    bool m_appearances;
    bool m_geometries;
};

TEST_F(CacheWalkTest, AShapesAppearanceAndGeometryAreWalkedOnlyWhenTheWalkBuildsTheirKind) {
    Load("url \"" + env.Root() + "/inner.wrl\"");
    SelectiveCacheVisitor noAppearances(&world->browser.registry, false, true);
    noAppearances.Enqueue(world->world.Get());
    // Even Shaded, which is both textured and lit in a full walk, shows neither here, because its
    // appearance was never entered.
    for (const char* name : {"Lit", "Textured", "Shaded"}) {
        SCOPED_TRACE(name);
        const RecordingCacheVisitor::Seen* seen = noAppearances.Find(name);
        ASSERT_NE(seen, nullptr);
        EXPECT_FALSE(seen->textured);
        EXPECT_FALSE(seen->lit);
    }
    SelectiveCacheVisitor noGeometries(&world->browser.registry, true, false);
    noGeometries.Enqueue(world->world.Get());
    EXPECT_EQ(noGeometries.Find("Textured"), nullptr);
    // The Shape itself is still visited; just the step down to its geometry is left out.
    EXPECT_NE(noGeometries.Find("After"), nullptr);
}

TEST(CacheWalkFormTest, AFormGetsItsLayoutAtTheFirstWalkAndAFailedOneNeither) {
    // In Good, groupsIndex 0 stands for the form itself and 1 for the group holding the only
    // child, and "AL" aligns their left edges. Bad names child 5 although it has one child, which
    // makes it invalid.
    runtimetest::RuntimeTestEnv env(
        "#VRML V2.0 utf8\n"
        "DEF Good Form { size 100 50 groups [ 1 -1 ] constraints [ \"AL\" ] groupsIndex [ 0 1 -1 ]\n"
        "  children DEF GoodChild Shape { geometry Rectangle2D { size 10 10 } } }\n"
        "DEF Bad Form { groups [ 5 ] children DEF BadChild Shape { geometry Rectangle2D { } } }\n");
    auto& good = static_cast<core::Form&>(*env.Node("Good"));
    auto& bad = static_cast<core::Form&>(*env.Node("Bad"));
    ASSERT_TRUE(bad.HasFlag(core::NodeBase::FlagInvalid));
    ASSERT_EQ(good.GetRenderCache(), nullptr);
    RecordingCacheVisitor walk(&env.browser.registry);
    walk.Enqueue(env.world.Get());
    // The recording visitor builds nothing itself, so this layout comes from the walk, before it
    // goes on to the children.
    ASSERT_NE(good.GetRenderCache(), nullptr);
    // "AL" puts the child's left edge on the form's: its centre 5 units right of -50.
    ASSERT_EQ(good.GetRenderCache()->childOffsets.size(), 1u);
    // The form is 100 wide, so its left edge is at -50. Half the child's width of 10 is added,
    // which gives -45. The constraint works on x only and leaves y at 0.
    EXPECT_FLOAT_EQ(good.GetRenderCache()->childOffsets[0].x, -45.0f);
    EXPECT_FLOAT_EQ(good.GetRenderCache()->childOffsets[0].y, 0.0f);
    EXPECT_LT(walk.IndexOf("GoodChild"), walk.seen.size());
    EXPECT_EQ(bad.GetRenderCache(), nullptr);
    // The walk does not go below an invalid form: its child is missing from the records.
    EXPECT_EQ(walk.IndexOf("BadChild"), walk.seen.size());
}

TEST_F(CacheWalkTest, InlineSwitchedOffIsNeitherLoadedNorQueuedUntilSwitchedOn) {
    Load("load FALSE url \"" + env.Root() + "/inner.wrl\"");
    RecordingCacheVisitor walk(&world->browser.registry);
    world->browser.registry.SetSetting("config/rendering/waitForResources", false);
    walk.Enqueue(world->world.Get());
    EXPECT_FALSE(InlineNode().IsLoaded());
    // StateNone, and not StateFailed, shows that no load was even tried.
    EXPECT_EQ(InlineNode().GetState(), Inline::StateNone);
    // Writes the value straight into the field, without an event. The next walk has to notice it
    // by reading the field.
    InlineNode().load.GetValue() = true;
    walk.Enqueue(world->world.Get());
    EXPECT_TRUE(InlineNode().IsLoaded());
    // The same visitor is used twice and its records add up, but Inner can only stem from the
    // second walk, since nothing was loaded during the first.
    EXPECT_LT(walk.IndexOf("Inner"), walk.seen.size());
    // A walk that may not load still reaches content already there.
    RecordingCacheVisitor loadedOnly(&world->browser.registry);
    // BuildLoaded starts at the given node and, unlike Enqueue, loads no Inline on its way.
    loadedOnly.BuildLoaded(*world->Node("Top"));
    EXPECT_LT(loadedOnly.IndexOf("InnerBox"), loadedOnly.seen.size());
}

TEST(CacheWalkLodTest, EveryLevelIsBuiltAndThenCountsInTheBounds) {
    runtimetest::RuntimeTestEnv world("#VRML V2.0 utf8\n"
                                      "DEF Detail LOD { range [1] children [\n"
                                      "  Transform { translation -5 0 0 children Shape { geometry Box { } } }\n"
                                      "  Transform { translation 5 0 0 children Shape { geometry Box { } } }\n"
                                      "] }\n");
    auto& lod = static_cast<core::LOD&>(*world.Node("Detail"));
    core::Vec3<float> size;
    // The bounds are marked as changed first, so that UpdateBounds really computes them.
    lod.MarkChanged();
    lod.UpdateBounds();
    // A range of 1 gives a cube from -1 to 1, so a width of 2, whatever the children measure.
    lod.GetBBoxSize(size);
    // No level is built yet: the box is the cube of the shown level's range alone.
    EXPECT_FLOAT_EQ(size.x, 2.0f);
    for (int32_t level = 0; level < 2; ++level)
        EXPECT_EQ(lod.GetLevelState(level), core::LOD::LevelNone);
    // The plain visitor is needed here, because the recording one skips the building that makes a
    // level ready.
    core::CacheVisitor walk(&world.browser.registry);
    walk.Enqueue(world.world.Get());
    for (int32_t level = 0; level < 2; ++level)
        EXPECT_EQ(lod.GetLevelState(level), core::LOD::LevelReady) << level;
    // The test does not mark the node again: completing the levels has to make the bounds due for
    // a new computation.
    lod.UpdateBounds();
    lod.GetBBoxSize(size);
    // Two boxes of width 2, centred at -5 and 5, reach from -6 to 6, so both levels count and not
    // just the shown one.
    EXPECT_FLOAT_EQ(size.x, 12.0f);
}

struct FreeCacheWalkTest : ::testing::Test {
    // Nothing is drawn in these tests, so each node gets its render cache by hand. A pointer that
    // is null afterwards was released by the walk.
    FreeCacheWalkTest()
        : env("#VRML V2.0 utf8\n"
              "DEF Top Group { children [\n"
              "  Shape { appearance Appearance { texture DEF Tex ImageTexture { } } geometry DEF Faces IndexedFaceSet { } }\n"
              "  Shape { geometry DEF Lines IndexedLineSet { } }\n"
              "  Shape { geometry DEF Cube Box { } }\n"
              "  StaticGroup { children Shape { geometry DEF Linked IndexedFaceSet { } } }\n"
              "] }\n") {
        Get<core::IndexedFaceSet>("Faces").SetRenderCache(std::make_unique<core::GeometryRenderFlags>());
        Get<core::IndexedFaceSet>("Linked").SetRenderCache(std::make_unique<core::GeometryRenderFlags>());
        Get<core::IndexedLineSet>("Lines").SetRenderCache(std::make_unique<core::IndexedLineRenderFlags>());
        Get<core::Box>("Cube").SetRenderCache(std::make_unique<core::PrimitiveRenderFlags>());
        Get<core::ImageTexture>("Tex").SetRenderCache(std::make_unique<core::ImageTextureRenderFlags>());
    }
    // The cast is unchecked, so T has to be the type the name was given in the text above.
    template <class T> T& Get(const char* name) { return static_cast<T&>(*env.Node(name)); }
    runtimetest::RuntimeTestEnv env;
};

TEST_F(FreeCacheWalkTest, GeometryAndImageTexturesGoAsTheSettingsSay) {
    // The order matters: the round that keeps textures comes first, so the second has something
    // left to free. It releases Faces and Lines, 2 in all, and the next round only Tex, 1.
    for (const bool freeTextures : {false, true}) {
        SCOPED_TRACE(freeTextures ? "textures freed" : "textures kept");
        env.browser.registry.SetSetting("config/rendering/freeTextureResources", freeTextures);
        // A new visitor for each round, so that its count starts from 0.
        core::FreeCacheVisitor walk(&env.browser.registry);
        walk.Free(*env.Node("Top"));
        EXPECT_EQ(Get<core::IndexedFaceSet>("Faces").GetRenderCache(), nullptr);
        EXPECT_EQ(Get<core::IndexedLineSet>("Lines").GetRenderCache(), nullptr);
        EXPECT_EQ(Get<core::ImageTexture>("Tex").GetRenderCache() == nullptr, freeTextures);
        // Primitives and whatever lies below a static group keep their caches.
        EXPECT_NE(Get<core::Box>("Cube").GetRenderCache(), nullptr);
        EXPECT_NE(Get<core::IndexedFaceSet>("Linked").GetRenderCache(), nullptr);
        // The second round finds only the texture the first one kept.
        EXPECT_EQ(walk.GetReleasedCount(), freeTextures ? 1u : 2u);
    }
}

TEST_F(FreeCacheWalkTest, TheContextQueueRunsTheRegisteredWalk) {
    core::FreeCacheVisitor::Register();
    // Queuing alone frees nothing; FreeQueuedCaches runs the registered walk over the queue and
    // leaves it empty.
    env.world->AddFreeCacheNode(env.Node("Top"));
    env.world->FreeQueuedCaches();
    // The factory is shared by all contexts, so it is taken out again before the checks and cannot
    // reach another test.
    core::RootContext::SetFreeCacheVisitorFactory(nullptr);
    EXPECT_EQ(Get<core::IndexedFaceSet>("Faces").GetRenderCache(), nullptr);
    // This test leaves freeTextureResources alone, so the texture going shows that freeing
    // textures is the default.
    EXPECT_EQ(Get<core::ImageTexture>("Tex").GetRenderCache(), nullptr);
    EXPECT_TRUE(env.world->GetFreeCacheQueue().IsEmpty());
}

TEST(FreeCacheWalkPlacesTest, AnchorsAndGeographicGroupsKeepTheirCachesAndDrawnShadersFreeTheirTextures) {
    for (const bool shaderDrawn : {false, true}) {
        SCOPED_TRACE(shaderDrawn ? "shader drawn" : "shader never drawn");
        runtimetest::RuntimeTestEnv env(
            "#X3D V3.0 utf8\nPROFILE Full\n"
            "DEF Top Group { children [\n"
            "  Anchor { children Shape { geometry DEF UnderAnchor IndexedFaceSet { } } }\n"
            "  GeoTransform { children Shape { geometry DEF UnderGeo IndexedFaceSet { } } }\n"
            "  Transform { children Shape { geometry DEF UnderTransform IndexedFaceSet { } } }\n"
            "  PickableGroup { children Shape { geometry DEF UnderPickable IndexedFaceSet { } } }\n"
            "  Shape { appearance Appearance { shaders DEF Shader ComposedShader {\n"
            "    inputOutput SFNode sampled DEF Sampled ImageTexture { } } } }\n"
            "] }\n",
            ".x3dv");
        auto geometry = [&](const char* name) -> core::IndexedFaceSet& {
            return static_cast<core::IndexedFaceSet&>(*env.Node(name));
        };
        for (const char* name : {"UnderAnchor", "UnderGeo", "UnderTransform", "UnderPickable"})
            geometry(name).SetRenderCache(std::make_unique<core::GeometryRenderFlags>());
        auto& sampled = static_cast<core::ImageTexture&>(*env.Node("Sampled"));
        sampled.SetRenderCache(std::make_unique<core::ImageTextureRenderFlags>());
        // A render cache on the shader stands for having been drawn; without one the walk passes
        // the shader by and the texture keeps its cache.
        if (shaderDrawn)
            static_cast<core::ComposedShader&>(*env.Node("Shader"))
                .SetRenderCache(std::make_unique<core::ComposedShaderRenderCache>());
        core::FreeCacheVisitor(&env.browser.registry).Free(*env.Node("Top"));
        // Anchor and GeoTransform stop the walk, so the geometry below them keeps its cache, while
        // a Transform lets it through.
        EXPECT_NE(geometry("UnderAnchor").GetRenderCache(), nullptr);
        EXPECT_NE(geometry("UnderGeo").GetRenderCache(), nullptr);
        EXPECT_EQ(geometry("UnderTransform").GetRenderCache(), nullptr);
        // Every walk takes a PickableGroup for a Group.
        EXPECT_EQ(geometry("UnderPickable").GetRenderCache(), nullptr);
        EXPECT_EQ(sampled.GetRenderCache() == nullptr, shaderDrawn);
    }
}

} // namespace
