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
    const std::string local = WrapperScene::FetchLocal(browser, url, baseUrl);
    if (local.empty())
        return false;
    {
        SPtr<ImageLoaderBase> loader = WrapperScene::CreateImageLoader(browser, local);
        if (!loader)
            return false;
        uint8_t* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        int32_t levels = 0;
        const bool isCubeMap = loader->LoadCubeMap(local, pixels, width, height, format, levels, 4);
        if (pixels)
            loader->FreeImage(pixels);
        if (!isCubeMap)
            return false;
    }
    return WrapperScene::ParseInGroup(browser, Text(url), holder, NodeTypeGroup, baseUrl);
}

} // namespace core
