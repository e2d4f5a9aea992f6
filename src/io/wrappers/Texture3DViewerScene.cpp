/*
 * Shows a volume texture as an animated slice, after checking that the file really loads as a
 * volume. Show probes the file through WrapperScene::ProbeImage, throws the decoded pixels away
 * and parses the scene from Text into a new group. The scene carries the original URL, not the
 * local copy used for the probe.
 */
#include "io/wrappers/Texture3DViewerScene.h"

#include "core/module/ImageLoaderBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "io/wrappers/WrapperScene.h"

namespace core {

std::string Texture3DViewerScene::Text(const std::string& url) {
    // The rectangle and its texture coordinate move together, driven by one time sensor. At
    // fraction 0 the slice is at z -0.99 with texture offset 1, at 0.25 it is at z 0 with offset
    // 0.5, and at 0.5 it is at z 0.99 with offset 0; then both run back. The end positions stay
    // just inside the cube's faces at -1 and 1.
    std::string text = "Background { skyColor 1 1 1 }\n"
                       "DEF T Transform {\n"
                       "  translation 0 0 -0.8\n"
                       "  children Shape {\n"
                       "    appearance Appearance {\n"
                       "      textureTransform DEF TT3D0 TextureTransform3D { }\n"
                       "      texture ImageTexture3D {\n"
                       "        url ";
    text += WrapperScene::Quote(url);
    // Repeat is off so that the offset 1 at the end of the path does not wrap round to the
    // opposite face of the volume. The four polylines of 8, 4, 2 and 2 points draw 7 + 3 + 1 + 1 =
    // 12 segments, one for each cube edge.
    text +=
        "\n"
        "        repeatS FALSE\n"
        "        repeatT FALSE\n"
        "        repeatR FALSE\n"
        "      }\n"
        "    }\n"
        "    geometry Rectangle2D { }\n"
        "  }\n"
        "}\n"
        "Shape {\n"
        "  appearance Appearance {\n"
        "    material Material { emissiveColor 0 0 0 }\n"
        "    lineProperties LineProperties { linewidthScaleFactor 2 }\n"
        "  }\n"
        "  geometry LineSet {\n"
        "    vertexCount [ 8, 4, 2, 2 ]\n"
        "    coord Coordinate { point [ -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1, -1 -1 -1, -1 -1 1, -1 1 1, -1 1 "
        "-1,\n"
        "                               -1 -1 1, 1 -1 1, 1 1 1, -1 1 1, 1 -1 -1, 1 -1 1, 1 1 -1, 1 1 1 ] }\n"
        "  }\n"
        "}\n"
        "DEF TS TimeSensor { cycleInterval 10 loop TRUE }\n"
        "DEF PS PositionInterpolator { key [ 0 0.5 1 ] keyValue [ 0 0 1, 0 0 0, 0 0 1 ] }\n"
        "DEF PS2 PositionInterpolator { key [ 0 0.5 1 ] keyValue [ 0 0 -0.99, 0 0 0.99, 0 0 -0.99 ] }\n"
        "ROUTE TS.fraction_changed TO PS.set_fraction\n"
        "ROUTE TS.fraction_changed TO PS2.set_fraction\n"
        "ROUTE PS.value_changed TO TT3D0.translation\n"
        "ROUTE PS2.value_changed TO T.translation\n";
    return text;
}

bool Texture3DViewerScene::Show(BrowserContext* browser, const std::string& url, const std::string& baseUrl,
                                NodeField* holder) {
    const bool isVolume = WrapperScene::ProbeImage(
        browser, url, baseUrl, [](ImageLoaderBase& loader, const std::string& local) {
            uint8_t* pixels = nullptr;
            int32_t width = 0;
            int32_t height = 0;
            int32_t depth = 0;
            int32_t format = 0;
            int32_t levels = 0;
            const bool loaded = loader.LoadTexture3D(local, pixels, width, height, depth, format, levels, 4);
            // The pixels are freed whether or not the load succeeded, as a failed load may have
            // set the pointer too.
            if (pixels)
                loader.FreeImage(pixels);
            return loaded;
        });
    if (!isVolume)
        return false;
    return WrapperScene::ParseInGroup(browser, Text(url), holder, NodeTypeGroup, baseUrl);
}

} // namespace core
