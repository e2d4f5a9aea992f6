// The cursor manager shows, through the window's cursor device, the cursor the pointer's state asks for;
// its own cursor pictures point where their ids say.
#include "runtime/CursorArt.h"
#include "runtime/CursorManager.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using core::CursorImage;

// Hands out numbered cursors: pictures from 1, files from 100 ("bad" files fail), and records what is shown.
class FakeCursorDevice : public core::CursorDevice {
public:
    uintptr_t MakeCursor(const CursorImage& image) override {
        images.push_back(image);
        return images.size();
    }
    uintptr_t LoadCursorFile(const std::string& path) override {
        ++fileLoads;
        return path.find("bad") != std::string::npos ? 0 : 100 + static_cast<uintptr_t>(fileLoads);
    }
    void ShowCursor(uintptr_t cursor) override { shown = cursor; }
    void ShowWaitCursor() override { shown = kWait; }
    void HideCursor() override { shown = kHidden; }

    static constexpr uintptr_t kWait = 999;
    static constexpr uintptr_t kHidden = 998;
    std::vector<CursorImage> images;
    int fileLoads = 0;
    uintptr_t shown = 0;
};

TEST(CursorManagerTest, ChoosesForUserCursorsSensorsDragsAndRest) {
    FakeCursorDevice device;
    core::CursorManager manager(device);
    manager.LoadCursors();
    ASSERT_EQ(device.images.size(), core::CursorArtIds().size());
    manager.LoadUserCursors({"/first.cur", "/bad.cur"});
    manager.LoadUserCursors({"/first.cur", "/bad.cur", "/third.cur"});
    EXPECT_EQ(device.fileLoads, 3);

    const uintptr_t first = 101;
    const uintptr_t third = 103;
    const struct {
        int user;
        int type;
        bool held;
        float angle;
        int shownId;
        uintptr_t userCursor;
    } rows[] = {
        {0, -1, false, 0.0f, 615, 0},
        {0, core::NodeTypeTouchSensor, false, 0.0f, 619, 0},
        {0, core::NodeTypeSphereSensor, false, 0.0f, 616, 0},
        {0, core::NodeTypeDiscSensor, false, 0.0f, 617, 0},
        // Sensors win over the drag direction.
        {0, core::NodeTypePlaneSensor2D, true, 90.0f, 618, 0},
        {0, core::NodeTypeAnchor, false, 0.0f, 620, 0},
        {0, -1, true, 90.0f, 603, 0},
        {0, -1, true, 225.0f, 608, 0},
        {0, -1, true, 22.5f, 604, 0},
        {0, -1, true, 359.0f, 605, 0},
        // Angles outside a turn are brought into it.
        {0, -1, true, -90.0f, 607, 0},
        {1, core::NodeTypeTouchSensor, true, 0.0f, 0, first},
        {3, -1, false, 0.0f, 0, third},
        // Beyond the loaded cursors the normal choice holds.
        {4, core::NodeTypeAnchor, false, 0.0f, 620, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "user " << row.user << " type " << row.type << " angle " << row.angle);
        manager.UpdateCursor(row.user, row.type, row.held, row.angle);
        EXPECT_EQ(manager.GetShownId(), row.shownId);
        if (row.userCursor)
            EXPECT_EQ(device.shown, row.userCursor);
        else
            EXPECT_LE(device.shown, device.images.size());
    }
    // A cursor whose file failed leaves the shown one as it was.
    manager.SetWaitCursor();
    manager.UpdateCursor(2, -1, false, 0.0f);
    EXPECT_EQ(device.shown, FakeCursorDevice::kWait);
    manager.SetDefaultCursor();
    EXPECT_EQ(manager.GetShownId(), 615);
}

// Without LoadCursors each cursor is made the first time it is shown, once, from its own picture.
TEST(CursorManagerTest, CursorsNotLoadedAheadAreMadeWhenFirstShown) {
    FakeCursorDevice device;
    core::CursorManager manager(device);
    manager.SetDefaultCursor();
    ASSERT_EQ(device.images.size(), 1u);
    EXPECT_EQ(manager.GetShownId(), 615);
    EXPECT_EQ(device.shown, 1u);
    CursorImage cross;
    ASSERT_TRUE(core::DrawCursorArt(615, cross));
    EXPECT_EQ(device.images[0].pixels, cross.pixels);
    manager.UpdateCursor(0, core::NodeTypeAnchor, false, 0.0f);
    EXPECT_EQ(manager.GetShownId(), 620);
    EXPECT_EQ(device.shown, 2u);
    manager.SetDefaultCursor();
    manager.UpdateCursor(0, core::NodeTypeAnchor, false, 0.0f);
    manager.LoadCursors();
    EXPECT_EQ(device.images.size(), core::CursorArtIds().size()) << "none is made twice";
    EXPECT_EQ(device.shown, 2u);
}

// Another world's list replaces the cursors of the last one: its first cursor is its own first file.
TEST(CursorManagerTest, AnotherWorldsCursorFilesReplaceTheLoadedOnes) {
    FakeCursorDevice device;
    core::CursorManager manager(device);
    manager.LoadUserCursors({"/old/a.cur", "/old/b.cur"});
    manager.LoadUserCursors({"/old/a.cur", "/old/b.cur"});
    EXPECT_EQ(device.fileLoads, 2);
    manager.LoadUserCursors({"/new/a.cur"});
    EXPECT_EQ(device.fileLoads, 3);
    ASSERT_EQ(manager.GetUserCursorCount(), 1u);
    manager.UpdateCursor(1, -1, false, 0.0f);
    EXPECT_EQ(device.shown, 103u);
    manager.LoadUserCursors({"/other/a.cur", "/other/b.cur"});
    EXPECT_EQ(manager.GetUserCursorCount(), 2u);
    EXPECT_EQ(device.fileLoads, 5);
}

// While a world's script keeps the pointer hidden no choice reaches the window; showing it brings back the
// cursor chosen meanwhile.
TEST(CursorManagerTest, AHiddenPointerStaysHiddenUntilShownAgain) {
    FakeCursorDevice device;
    core::CursorManager manager(device);
    manager.LoadCursors();
    manager.LoadUserCursors({"/hand.cur"});
    manager.SetHidden(false);
    EXPECT_EQ(device.shown, 0u) << "showing a shown pointer changes nothing";
    manager.SetHidden(true);
    EXPECT_EQ(device.shown, FakeCursorDevice::kHidden);
    manager.UpdateCursor(0, core::NodeTypeTouchSensor, false, 0.0f);
    manager.SetWaitCursor();
    manager.UpdateCursor(1, -1, false, 0.0f);
    EXPECT_EQ(device.shown, FakeCursorDevice::kHidden);
    EXPECT_TRUE(manager.IsHidden());
    manager.SetHidden(false);
    EXPECT_EQ(device.shown, 101u);
    manager.SetHidden(true);
    manager.SetWaitCursor();
    manager.SetHidden(false);
    EXPECT_EQ(device.shown, FakeCursorDevice::kWait);
}

bool Opaque(const CursorImage& image, int x, int y) {
    return (image.pixels[static_cast<size_t>(y * CursorImage::kSize + x)] >> 24) != 0;
}

TEST(CursorManagerTest, PicturesHaveTheirHotSpotOnPaintAndArrowsPointTheirWay) {
    const std::map<int, float> arrows = {{605, 0.0f},   {604, 45.0f},  {603, 90.0f},  {610, 135.0f},
                                         {609, 180.0f}, {608, 225.0f}, {607, 270.0f}, {606, 315.0f}};
    std::vector<std::vector<uint32_t>> seen;
    for (const int id : core::CursorArtIds()) {
        SCOPED_TRACE(id);
        CursorImage image;
        ASSERT_TRUE(core::DrawCursorArt(id, image));
        ASSERT_EQ(image.pixels.size(), 32u * 32u);
        EXPECT_TRUE(Opaque(image, image.hotX, image.hotY));
        // Every picture is its own.
        for (const auto& other : seen)
            EXPECT_NE(other, image.pixels);
        seen.push_back(image.pixels);
        const auto arrow = arrows.find(id);
        if (arrow == arrows.end())
            continue;
        // The painted pixels away from the dot lie, on average, in the arrow's direction (y up).
        float sumX = 0.0f;
        float sumY = 0.0f;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (Opaque(image, x, y) && std::hypot(x - image.hotX, y - image.hotY) > 4.0f) {
                    sumX += static_cast<float>(x - image.hotX);
                    sumY += static_cast<float>(image.hotY - y);
                }
        float angle = std::atan2(sumY, sumX) * 180.0f / 3.14159265f;
        if (angle < 0.0f)
            angle += 360.0f;
        const float off = std::fabs(std::remainder(angle - arrow->second, 360.0f));
        EXPECT_LT(off, 6.0f) << "drawn at " << angle;
    }
    CursorImage none;
    EXPECT_FALSE(core::DrawCursorArt(611, none));
}

} // namespace
