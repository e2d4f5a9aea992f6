/*
 * Builds a small VRML scene around an image URL and has it parsed once an image loader has
 * accepted the file as a plain image. Show probes the file first, and the pixel format found there
 * decides which background Text writes. The image's size never goes into the text: a script inside
 * the scene sets it at run time from the texture's resolution, and fits the scale to the window.
 */
#include "io/wrappers/ImageViewerScene.h"

#include "core/module/ImageLoaderBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "io/wrappers/TextureFormat.h"
#include "io/wrappers/WrapperScene.h"

namespace core {

namespace {

// The 2D plane is two units wide, so 2 / width makes one unit one pixel: 0.002 for a window 1000
// wide. The width serves both axes, which keeps pixels square.
constexpr const char* kScript = "javascript:\n"
                                "function resolution(val) {\n"
                                "    rectangle.size = val;\n"
                                "}\n"
                                "function windowSize(val) {\n"
                                "    transform2D.scale = new SFVec2f(2.0 / val.x, 2.0 / val.x);\n"
                                "    form.size = val;\n"
                                "}\n";

} // namespace

std::string ImageViewerScene::Text(const std::string& url, bool hasAlpha) {
    std::string text;
    text += "Background2D { backColor ";
    text += hasAlpha ? "0.5 0.5 0.5" : "1 1 1";
    text += " }\n"
            "DEF transform2D Transform2D {\n"
            "  children DEF form Form {\n"
            "    integerPosition TRUE\n"
            "    children Shape {\n"
            "      appearance Appearance {\n"
            "        texture DEF imageTexture ImageTexture { url ";
    text += WrapperScene::Quote(url);
    text += " }\n"
            "        material DEF material Material { emissiveColor 1 1 1 }\n"
            "      }\n"
            "      geometry DEF rectangle Rectangle2D { size 64 14 }\n"
            "    }\n"
            "  }\n"
            "}\n"
            "DEF kelvraSensor KelvraSensor { }\n"
            "DEF script Script {\n"
            "  eventIn SFVec2f resolution\n"
            "  eventIn SFVec2f windowSize\n"
            "  field SFNode rectangle USE rectangle\n"
            "  field SFNode transform2D USE transform2D\n"
            "  field SFNode form USE form\n"
            "  eventOut SFVec2f scale\n"
            "  url ";
    // The function names in the script have to match the eventIns declared just above, or the
    // routed values reach no handler.
    text += WrapperScene::Quote(kScript);
    // Routes come last because they name nodes that must already be defined. Until the texture
    // reports its resolution, the rectangle keeps its starting size of 64 by 14.
    text += "\n}\n"
            "ROUTE kelvraSensor.renderWindowSize TO script.windowSize\n"
            "ROUTE imageTexture.resolution_changed TO script.resolution\n";
    return text;
}

bool ImageViewerScene::Show(BrowserContext* browser, const std::string& url, const std::string& baseUrl,
                            NodeField* holder) {
    int32_t format = 0;
    // A file that the loader can read but flags as not plain counts as refused. The format leaves
    // the lambda by reference, for the choice of background below.
    const bool isPlainImage = WrapperScene::ProbeImage(
        browser, url, baseUrl, [&format](ImageLoaderBase& loader, const std::string& local) {
            int32_t width = 0;
            int32_t height = 0;
            bool notPlain = false;
            return loader.GetImageInfo(local, width, height, format, notPlain) && !notPlain;
        });
    if (!isPlainImage)
        return false;
    return WrapperScene::ParseInGroup(browser, Text(url, FormatHasAlpha(format)), holder,
                                      NodeTypeOrderedGroup, baseUrl);
}

} // namespace core
