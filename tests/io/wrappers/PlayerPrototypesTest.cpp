// The players' shared prototypes run as part of a sound file opened as a world: every button's script
// starts by finding the materials of its symbol.
#include "driver/WorldLoadReport.h"
#include "services/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A mono 8 kHz 16-bit WAV of `samples` silent samples.
void WriteSilentWav(const std::string& path, uint32_t samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(0);
}

TEST(PlayerPrototypesTest, ASoundFilesPlayerStartsWithoutScriptWarnings) {
    core::test::TempFolder folder;
    const std::string sound = folder / "sound.wav";
    WriteSilentWav(sound, 800);
    worldload::LoadOptions options;
    options.seconds = 0.1;
    const worldload::WorldLoadReport report = worldload::LoadWorld(sound, options);
    const std::string text = report.Format();
    ASSERT_TRUE(report.loaded) << text;
    EXPECT_EQ(report.nodesByType.count("Button"), 1u) << text;
    EXPECT_THAT(text, Not(HasSubstr("does not have a member")));
    EXPECT_EQ(report.warningCount, 0u) << text;
    EXPECT_EQ(report.errorCount, 0u) << text;
}

} // namespace
