/*
 * Shows an image as a textured cube, but only after a loader has managed to read it as a cube map.
 * The probe decodes the image just to get that answer and drops the pixels; the scene text then
 * names the URL again for the texture node.
 */
#include "io/wrappers/CubeMapViewerScene.h"

#include "core/module/ImageLoaderBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "io/wrappers/WrapperScene.h"

namespace core {

std::string CubeMapViewerScene::Text(const std::string& url) {
    std::string text = "Background { skyColor 1 1 1 }\n"
                       "Shape {\n"
                       "  appearance Appearance { texture ImageCubeMapTexture { url ";
    text += WrapperScene::Quote(url);
    // The eight points are the corners of a cube from -1 to 1, and each run of four indices is one
    // face. The three parameter planes pass x, y and z through unchanged, so a corner's position
    // is also its texture direction.
    text +=
        " } }\n"
        "  geometry IndexedFaceSet {\n"
        "    convex TRUE\n"
        "    creaseAngle 1\n"
        "    coord Coordinate { point [ 1 1 1, 1 1 -1, 1 -1 1, 1 -1 -1, -1 1 1, -1 1 -1, -1 -1 1, -1 -1 -1 ] "
        "}\n"
        "    coordIndex [ 4 0 1 5 -1 7 3 2 6 -1 6 2 0 4 -1 2 3 1 0 -1 3 7 5 1 -1 7 6 4 5 ]\n"
        "    texCoord TextureCoordinateGenerator { mode \"COORD\" parameter [ 1 0 0 0, 0 1 0 0, 0 0 1 0 ] }\n"
        "  }\n"
        "}\n";
    return text;
}

bool CubeMapViewerScene::Show(BrowserContext* browser, const std::string& url, const std::string& baseUrl,
                              NodeField* holder) {
    const bool isCubeMap = WrapperScene::ProbeImage(
        browser, url, baseUrl, [](ImageLoaderBase& loader, const std::string& local) {
            uint8_t* pixels = nullptr;
            int32_t width = 0;
            int32_t height = 0;
            int32_t format = 0;
            int32_t levels = 0;
            const bool loaded = loader.LoadCubeMap(local, pixels, width, height, format, levels, 4);
            // The buffer is released whenever one was handed out, even if the load reported
            // failure.
            if (pixels)
                loader.FreeImage(pixels);
            return loaded;
        });
    if (!isCubeMap)
        return false;
    return WrapperScene::ParseInGroup(browser, Text(url), holder, NodeTypeGroup, baseUrl);
}

} // namespace core
