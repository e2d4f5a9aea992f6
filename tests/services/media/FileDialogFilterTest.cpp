#include "services/media/FileDialogFilter.h"
#include "services/media/MediaType.h"

#include <gtest/gtest.h>

namespace core {
namespace {

MediaType Make(int kind, const char* description, std::initializer_list<const char*> extensions) {
    MediaType type(kind, description);
    for (const char* extension : extensions)
        type.AddExtension(extension);
    return type;
}

std::string Nul(const char* text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '|')
            c = '\0';
    }
    return out;
}

TEST(FileDialogFilterTest, EmptyListStillOffersWav) {
    EXPECT_EQ(BuildFileDialogFilter({}),
              Nul("All Compatible Files|;*.wav|Model Files||Video Files||Image Files||Audio Files|;*.wav|"
                  "All Files (*.*)|*.*||"));
}

TEST(FileDialogFilterTest, ViewpointFileAloneGoesToModels) {
    MediaType viewpoints(128, "Viewpoint File");
    viewpoints.AddExtension("kvf");
    viewpoints.AddMimeType("model/kvf");
    EXPECT_EQ(
        BuildFileDialogFilter({viewpoints}),
        Nul("All Compatible Files|*.kvf;*.wav|Model Files|*.kvf|Video Files||Image Files||Audio Files|;*.wav|"
            "All Files (*.*)|*.*||"));
}

TEST(FileDialogFilterTest, PatternsGroupByKindAndDropRepeats) {
    const std::vector<MediaType> types = {
        Make(128, "vrml", {"wrl", "wrz"}), Make(2, "png", {"png"}), Make(128, "x3d", {"x3d", "wrl", "WRL"}),
        Make(4, "wav", {"wav"}),           Make(8, "avi", {"avi"}), Make(2, "jpeg", {"jpg", "jpeg"}),
    };
    EXPECT_EQ(BuildExtensionPattern(128, types), "*.wrl;*.wrz;*.x3d;*.WRL");
    EXPECT_EQ(BuildExtensionPattern(2, types), "*.png;*.jpg;*.jpeg");
    EXPECT_EQ(BuildExtensionPattern(0, types), "*.wrl;*.wrz;*.png;*.x3d;*.WRL;*.wav;*.avi;*.jpg;*.jpeg");
    EXPECT_EQ(BuildExtensionPattern(16, types), "");
    EXPECT_EQ(BuildFileDialogFilter(types),
              Nul("All Compatible Files|*.wrl;*.wrz;*.png;*.x3d;*.WRL;*.wav;*.avi;*.jpg;*.jpeg;*.wav|"
                  "Model Files|*.wrl;*.wrz;*.x3d;*.WRL|Video Files|*.avi|Image Files|*.png;*.jpg;*.jpeg|"
                  "Audio Files|*.wav;*.wav|All Files (*.*)|*.*||"));
}

TEST(FileDialogFilterTest, HasMediaExtensionIgnoresCase) {
    const std::vector<MediaType> types = {Make(128, "vrml", {"wrl"}), Make(2, "png", {"png"})};
    EXPECT_TRUE(HasMediaExtension(types, "WRL"));
    EXPECT_TRUE(HasMediaExtension(types, "png"));
    EXPECT_FALSE(HasMediaExtension(types, "wr"));
    EXPECT_FALSE(HasMediaExtension({}, "wrl"));
}

} // namespace
} // namespace core
