/*
 * Runs composite textures through their draw and read-back cycle without a real renderer, then
 * checks picking, binding and navigation for the 2D and 3D kinds. A fake target takes the place of
 * the render cache: a frame takes the draw request and finishes the draw, and the target's fixed
 * pixels end up in the texture's image field. The typed tests run for both texture kinds, so an
 * expectation there must hold for both unless it tests the type itself. The plain tests at the end
 * cover behaviour of one kind.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/abstract/BindableBase.h"
#include "core/abstract/StackHandler2D.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/scene/SceneBase.h"
#include "nodes/structure/Background2D.h"
#include "nodes/structure/CompositeTexture2D.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/Viewpoint.h"
#include "render/caches/CompositeTextureRenderCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

// Sends the text through the environment's Set, so the node handles it as an event and can react,
// which a plain write to the field value would not show.
void PutString(NodeBase& node, const char* field, const std::string& text) {
    SF<std::string> value(text);
    ViewpointLayerTestEnv::Set(node, field, value);
}

void PutInt(NodeBase& node, const char* field, int32_t number) {
    SF<int32_t> value(number);
    ViewpointLayerTestEnv::Set(node, field, value);
}

// A render target that hands back a fixed 2 x 1 image and counts its reads.
class FakeTarget : public CompositeTextureRenderCache {
public:
    // The counter is borrowed, not owned. It lives in the fixture and must outlast the texture
    // that owns this target.
    explicit FakeTarget(int* reads) : m_reads(reads) {}
    // Two pixels of three bytes make six bytes, so the sizes and the buffer agree and the texture
    // accepts the picture.
    bool ReadBackRgb(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) override {
        ++*m_reads;
        width = 2;
        height = 1;
        rgb = {1, 2, 3, 255, 0, 128};
        return true;
    }

private:
    int* m_reads;
};

// One frame of the renderer: draw when asked, then the read-back step; true when drawn.
template <class T> bool Frame(T& texture) {
    if (!texture.TakeDrawRequest())
        return false;
    // The read-back belongs to this step, so a frame that returned early above must leave the read
    // counter alone.
    texture.FinishDraw();
    return true;
}

template <class T> struct CompositeTextureModesTest : ::testing::Test {
    // Nodes are made by type name, so the C++ type under test has to be turned into the matching
    // string.
    static const char* Name() {
        return std::is_same_v<T, CompositeTexture2D> ? "CompositeTexture2D" : "CompositeTexture3D";
    }
    // The texture takes ownership of the target; the test keeps sight of it only through the
    // shared read counter.
    SPtr<T> MakeWithTarget() {
        SPtr<T> texture = env.Make<T>(Name());
        texture->SetRenderCache(std::make_unique<FakeTarget>(&reads));
        return texture;
    }
    ViewpointLayerTestEnv env;
    int reads = 0;
};

using TextureTypes = ::testing::Types<CompositeTexture2D, CompositeTexture3D>;
TYPED_TEST_SUITE(CompositeTextureModesTest, TextureTypes);

TYPED_TEST(CompositeTextureModesTest, UpdateAndReadBackModesDriveTheFrames) {
    // The reads are the total over three frames, and the two last keywords are what the fields
    // hold afterwards.
    struct Row {
        const char* update;
        const char* updateImageData;
        std::vector<bool> drawn;
        int reads;
        const char* updateAfter;
        const char* imageDataAfter;
    };
    const std::vector<Row> rows = {
        {"ALWAYS", "NONE", {true, true, true}, 0, "ALWAYS", "NONE"},
        {"NEXT_FRAME_ONLY", "NONE", {true, false, false}, 0, "NONE", "NONE"},
        {"ALWAYS", "NEXT_FRAME_ONLY", {true, true, true}, 1, "ALWAYS", "NONE"},
        {"ALWAYS", "ALWAYS", {true, true, true}, 3, "ALWAYS", "ALWAYS"},
        // Read back only in frames that draw.
        {"NONE", "ALWAYS", {false, false, false}, 0, "NONE", "ALWAYS"},
    };
    // In the third row the first frame draws, reads once and drops updateImageData to NONE, so the
    // next two frames draw without reading: three draws, one read. In the second row the single
    // request is used up in the first frame and update itself becomes NONE.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.update) + " " + row.updateImageData);
        // The explicit this is required because the base class depends on the template parameter.
        // The counter is shared by the rows, so it starts again at zero for each.
        this->reads = 0;
        SPtr<TypeParam> texture = this->MakeWithTarget();
        EventLog log;
        log.Watch(*texture, "update", "t");
        log.Watch(*texture, "updateImageData", "t");
        PutString(*texture, "update", row.update);
        PutString(*texture, "updateImageData", row.updateImageData);
        // Setting the keywords is logged too; those events are thrown away so that just the ones
        // sent by the frames are counted.
        log.Take();
        std::vector<bool> drawn;
        for (int i = 0; i < 3; ++i)
            drawn.push_back(Frame(*texture));
        EXPECT_EQ(drawn, row.drawn);
        EXPECT_EQ(this->reads, row.reads);
        EXPECT_EQ(texture->update.GetValue(), row.updateAfter);
        EXPECT_EQ(texture->updateImageData.GetValue(), row.imageDataAfter);
        // A used-up next-frame request was announced once.
        const size_t announced = (std::string(row.update) == "NEXT_FRAME_ONLY") +
                                 (std::string(row.updateImageData) == "NEXT_FRAME_ONLY");
        // Each comparison adds 0 or 1, so a row with ALWAYS twice expects silence even though it
        // drew and read three times.
        EXPECT_EQ(log.Take().size(), announced);
    }
}

TYPED_TEST(CompositeTextureModesTest, ReadBackBecomesImageData) {
    SPtr<TypeParam> texture = this->MakeWithTarget();
    PutString(*texture, "updateImageData", "NEXT_FRAME_ONLY");
    EventLog log;
    log.Watch(*texture, "imageData", "t");
    Frame(*texture);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"t.imageData"}));
    const PixelImage& image = texture->imageData.GetValue();
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetComponents(), 3);
    // The bytes are packed with the first one highest: 255, 0, 128 becomes 0xFF0080.
    EXPECT_EQ(image.GetPixels(), (std::vector<int32_t>{0x010203, 0xFF0080}));
    // A pixel buffer that does not match its sizes is refused and changes nothing.
    const std::tuple<int32_t, int32_t, size_t> refused[] = {
        {2, 2, 9}, {-1, -3, 9}, {1, 1, 4}, {65536, 65536, 3}};
    // 2 x 2 would need 12 bytes and 1 x 1 needs 3. For -1 x -3 the product is 3 pixels or 9 bytes,
    // which fits the buffer, so the signs must be tested on their own. 65536 x 65536 is 2^32, too
    // large for a 32-bit product.
    for (const auto& [width, height, bytes] : refused)
        EXPECT_FALSE(texture->SetImageData(width, height, std::vector<uint8_t>(bytes, 7))) << width;
    EXPECT_EQ(texture->imageData.GetValue().GetWidth(), 2);
}

TYPED_TEST(CompositeTextureModesTest, UnknownKeywordKeepsTheModeAndIsReportedUnderOneName) {
    SPtr<TypeParam> texture = this->MakeWithTarget();
    this->env.TakeLog();
    PutString(*texture, "update", "always");
    // The 2D texture is expected to log under the 3D name as well, so this text is the same for
    // both types.
    EXPECT_NE(this->env.TakeLog().find("CompositeTexture3D: Unknown update type: always"),
              std::string::npos);
    // Keywords are case-sensitive. The mode stays at the 2 it had before, while the field keeps
    // the rejected text.
    EXPECT_EQ(texture->GetUpdateMode(), 2);
    EXPECT_EQ(texture->update.GetValue(), "always");
    PutString(*texture, "updateImageData", "Next");
    EXPECT_NE(this->env.TakeLog().find("CompositeTexture3D: Unknown update type: Next"),
              std::string::npos);
    EXPECT_EQ(texture->GetImageDataMode(), 0);
}

TYPED_TEST(CompositeTextureModesTest, ClonesKeepBothModes) {
    SPtr<TypeParam> texture = this->MakeWithTarget();
    PutString(*texture, "update", "NONE");
    PutString(*texture, "updateImageData", "ALWAYS");
    SPtr<TypeParam> copy(static_cast<TypeParam*>(texture->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->GetUpdateMode(), 0);
    EXPECT_EQ(copy->GetImageDataMode(), 2);
    // The render target is not shared with the copy, which has to be given its own.
    EXPECT_EQ(copy->GetRenderCache(), nullptr);
    // The copied NONE mode means that the copy asks for no draw.
    EXPECT_FALSE(Frame(*copy));
}

TYPED_TEST(CompositeTextureModesTest, SizeChangesDropTheTarget) {
    SPtr<TypeParam> texture = this->MakeWithTarget();
    PutInt(*texture, "samples", 4);
    const bool keptOnSamples = texture->GetRenderCache() != nullptr;
    // Only the 3D kind drops its target when the sample count changes. The inner parentheses keep
    // the macro from splitting its argument at the template's comma.
    EXPECT_EQ(keptOnSamples, (std::is_same_v<TypeParam, CompositeTexture2D>));
    for (const char* field : {"pixelWidth", "pixelHeight"}) {
        // A fresh target goes in before each change, so each field has to drop it by itself.
        texture->SetRenderCache(std::make_unique<FakeTarget>(&this->reads));
        PutInt(*texture, field, 256);
        EXPECT_EQ(texture->GetRenderCache(), nullptr) << field;
    }
    EXPECT_EQ(texture->pixelWidth.GetValue(), 256);
}

TEST(CompositeTexture2DTest, PickPointLandsOnTheChildDrawnThere) {
    ViewpointLayerTestEnv env;
    SPtr<CompositeTexture2D> texture = env.Make<CompositeTexture2D>("CompositeTexture2D");
    struct Row {
        int32_t width;
        int32_t height;
        Vec2<float> texCoord;
        Vec2<float> point;
    };
    // The longer side spans -1 to 1; the shorter one its share of it.
    const std::vector<Row> rows = {
        {-1, -1, {0.75f, 0.25f}, {0.5f, -0.5f}}, {128, 64, {0.875f, 0.875f}, {0.75f, 0.375f}},
        {128, 64, {0.0f, 1.0f}, {-1.0f, 0.5f}},  {50, 200, {1.0f, 0.5f}, {0.25f, 0.0f}},
        {0, 32, {1.0f, 1.0f}, {1.0f, 0.5f}},
    };
    // For 128 x 64, the coordinate 0.875 maps to 2 * 0.875 - 1 = 0.75 on the long axis; the short
    // axis scales that by 64 / 128 to 0.375. The 0 x 32 row expects what a 64 x 32 texture would
    // give.
    for (const Row& row : rows) {
        PutInt(*texture, "pixelWidth", row.width);
        PutInt(*texture, "pixelHeight", row.height);
        const Vec2<float> point = texture->GetPickPoint(row.texCoord);
        EXPECT_FLOAT_EQ(point.x, row.point.x) << row.width << "x" << row.height;
        EXPECT_FLOAT_EQ(point.y, row.point.y) << row.width << "x" << row.height;
    }
}

TEST(CompositeTexture2DTest, BackgroundsBindInTheTexture) {
    ViewpointLayerTestEnv env;
    SPtr<CompositeTexture2D> texture = env.Make<CompositeTexture2D>("CompositeTexture2D");
    SPtr<Background2D> backgrounds[2] = {env.Make<Background2D>("Background2D"),
                                         env.Make<Background2D>("Background2D")};
    for (SPtr<Background2D>& background : backgrounds) {
        texture->GetChildrenField().AddNode(background.Get());
        texture->RequestBind(background.Get(), true);
    }
    // The second bind request does not displace the background that was bound first.
    EXPECT_EQ(texture->background.GetNode(), backgrounds[0].Get());
    SF<bool> on(true);
    // An explicit set_bind does replace it, and the first background is told that it is no longer
    // bound.
    ViewpointLayerTestEnv::Set(*backgrounds[1], "set_bind", on);
    EXPECT_EQ(texture->background.GetNode(), backgrounds[1].Get());
    EXPECT_FALSE(backgrounds[0]->GetIsBoundField().GetValue());
    // Binding stays inside the texture: the world's own 2D background stack remains empty.
    EXPECT_EQ(env.world->GetStackHandler2D().GetTop(), nullptr);
    EXPECT_FALSE(texture->GetScene()->IsNavigable());
}

TEST(CompositeTexture3DTest, ViewpointsBindButAreListedNowhere) {
    ViewpointLayerTestEnv env;
    SPtr<CompositeTexture3D> texture = env.Make<CompositeTexture3D>("CompositeTexture3D");
    env.world->GetChildren().AddNode(texture.Get());
    SPtr<Group> group = env.Make<Group>("Group");
    texture->GetChildrenField().AddNode(group.Get());
    SPtr<Viewpoint> viewpoint = env.Make<Viewpoint>("Viewpoint");
    group->GetChildrenField().AddNode(viewpoint.Get());
    // The viewpoint sits one group below the texture, so binding must work for nested nodes, not
    // just direct children.
    texture->RequestBind(viewpoint.Get(), true);
    EXPECT_EQ(texture->viewpoint.GetNode(), viewpoint.Get());
    EXPECT_EQ(texture->GetScene()->GetBoundViewpoint(), viewpoint.Get());
    EXPECT_TRUE(texture->GetScene()->GetViewpoints().empty());
    EXPECT_TRUE(env.world->GetViewpoints().empty());
    EXPECT_TRUE(texture->GetScene()->IsNavigable());
    // Unlike a 3D layer it does not take over navigation when made.
    EXPECT_EQ(env.registry.GetNavigationScene(), nullptr);
    // Navigation is handed over by hand here to check that the registry lets go of the scene when
    // its texture is destroyed.
    env.registry.SetNavigationScene(texture->GetScene());
    env.world->GetChildren().Clear();
    texture->GetChildrenField().Clear();
    // The world's reference went first, so this drops the test's own and the registry must not be
    // left pointing at a dead scene.
    texture = nullptr;
    EXPECT_EQ(env.registry.GetNavigationScene(), nullptr);
}

} // namespace
