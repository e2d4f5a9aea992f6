/*
 * Drives the model behind the video settings dialog against a Recorder, without any window. Open
 * copies the recorder's settings into the model, the edits then change the model alone, and Accept
 * checks them and writes them back. The tests therefore look at the recorder both before and after
 * Accept, and open the model again to see how stored values are shown.
 */
#include "media/video/Recorder.h"
#include "media/video/VideoSettingsModel.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(VideoSettingsModel, TheFirstOpeningOffersTheSmallSizeAndOkGivesIt) {
    Recorder recorder(nullptr, nullptr);
    VideoSettingsModel model;
    model.Open(recorder);
    EXPECT_EQ(model.shownSize, 9);
    EXPECT_EQ(model.widthText, "320");
    EXPECT_EQ(model.frameRateText, "60");
    EXPECT_EQ(model.outputType, Recorder::kAviVideo);
    ASSERT_TRUE(model.Accept(recorder));
    EXPECT_EQ(recorder.width, 320);
    EXPECT_EQ(recorder.height, 240);

    // A typed size becomes the user size; typing the listed size back keeps the entry.
    model.Open(recorder);
    model.SizeEdited();
    EXPECT_EQ(model.shownSize, VideoSettingsModel::kUserDefined);
    // A blank before the number and letters after it are tolerated: 300x is read as 300.
    model.widthText = " 400";
    model.heightText = "300x";
    ASSERT_TRUE(model.Accept(recorder));
    EXPECT_EQ(recorder.width, 400);
    EXPECT_EQ(recorder.height, 300);
    model.Open(recorder);
    EXPECT_EQ(model.shownSize, VideoSettingsModel::kUserDefined);
    EXPECT_EQ(model.widthText, "400");
    // Entry 1 fills in 1280 x 720, and SizeEdited then marks it as typed. Since the numbers still
    // match the entry, the next Open shows 1 and not the user size.
    model.SelectSize(1);
    model.SizeEdited();
    ASSERT_TRUE(model.Accept(recorder)); // the edits still hold 1280 x 720
    EXPECT_EQ(recorder.width, 1280);
    model.Open(recorder);
    EXPECT_EQ(model.shownSize, 1);

    // Sizes and rates the recorder cannot use are refused, and nothing is written.
    for (const char* rate : {"0", "-5", "fast", "99999999999"}) {
        model.frameRateText = rate;
        EXPECT_FALSE(model.Accept(recorder)) << rate;
    }
    EXPECT_EQ(recorder.frameRate, 60);
}

TEST(VideoSettingsModel, ControlsFollowTheOutputTypeAndImageType) {
    Recorder recorder(nullptr, nullptr);
    recorder.stillsFolder = "/stills";
    recorder.wmvFileName = "/a.wmv";
    recorder.videoFileName = "/b.avi";
    recorder.jpegQuality = 70;
    VideoSettingsModel model;
    model.Open(recorder);
    // The quality control needs both numbered stills and JPEG, while its text follows the image
    // type alone: WMV with JPEG shows 70% with the control off, and without JPEG the text is 100%.
    // H.264 shares the file name of AVI.
    const struct {
        int type;
        bool jpeg;
        bool bitrate, codec, imageType, quality;
        const char* destination;
        const char* qualityText;
    } cases[] = {
        {Recorder::kNumberedStills, false, false, false, true, false, "/stills", "100%"},
        {Recorder::kNumberedStills, true, false, false, true, true, "/stills", "70%"},
        {Recorder::kWmvVideo, true, true, false, false, false, "/a.wmv", "70%"},
        {Recorder::kAviVideo, false, false, true, false, false, "/b.avi", "100%"},
        {Recorder::kH264Video, false, false, false, false, false, "/b.avi", "100%"},
    };
    // One model goes through all the rows, so a control left on by the row before would show up
    // here.
    for (const auto& c : cases) {
        model.SelectOutputType(c.type);
        model.ChooseJpeg(c.jpeg);
        const auto controls = model.GetControls();
        EXPECT_EQ(controls.bitrate, c.bitrate) << c.type;
        EXPECT_EQ(controls.codec, c.codec) << c.type;
        EXPECT_EQ(controls.imageType, c.imageType) << c.type;
        EXPECT_EQ(controls.quality, c.quality) << c.type;
        EXPECT_EQ(controls.destination, c.destination) << c.type;
        EXPECT_EQ(controls.qualityText, c.qualityText) << c.type << c.jpeg;
    }
    // "..." for H.264 uses the AVI ending; the name reaches the recorder only with OK.
    model.SetDestination("/clip");
    EXPECT_EQ(model.GetControls().destination, "/clip.avi");
    model.SelectOutputType(Recorder::kWmvVideo);
    model.SetDestination("/clip.wmv");
    EXPECT_EQ(model.GetControls().destination, "/clip.wmv");
    EXPECT_EQ(recorder.videoFileName, "/b.avi");
    model.codec = "ffv1";
    model.ChooseJpeg(true);
    // The value is held to the top of the range: 140 is stored as 100.
    model.MoveQuality(140);
    ASSERT_TRUE(model.Accept(recorder));
    EXPECT_EQ(recorder.videoFileName, "/clip.avi");
    EXPECT_EQ(recorder.aviCodec, "ffv1");
    EXPECT_EQ(recorder.jpegQuality, 100);
    EXPECT_EQ(recorder.outputType, Recorder::kWmvVideo);

    // "Default" forgets the size choice and the encoder but keeps the recorder's type and names.
    model.SelectSize(2);
    // The recorder already holds the accepted names and type, so these survive, while size 2 gives
    // way to entry 9 and the codec name becomes empty.
    model.Default(recorder);
    EXPECT_EQ(model.shownSize, 9);
    EXPECT_EQ(model.codec, "");
    EXPECT_EQ(model.outputType, Recorder::kWmvVideo);
    EXPECT_EQ(model.GetControls().destination, "/clip.wmv");
    EXPECT_FALSE(VideoSettingsModel::AviCodecs().empty());
}

} // namespace
} // namespace core
