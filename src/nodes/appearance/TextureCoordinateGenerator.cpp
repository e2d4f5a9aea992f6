#include "nodes/appearance/TextureCoordinateGenerator.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <string_view>

namespace core {

namespace {

using Generation = TextureCoordinateGenerator::Generation;

struct ModeRow {
    std::string_view mode;
    Generation generation;
    int coordinates;
    size_t planes; // how many planes the parameter list may give
};

constexpr ModeRow kGeneratorModes[] = {
    {"SPHERE", Generation::SphereMap, 2, 0},
    {"CAMERASPACEREFLECTIONVECTOR", Generation::ReflectionMap, 3, 0},
    {"CAMERASPACENORMAL", Generation::NormalMap, 2, 0},
    {"CAMERASPACEPOSITION", Generation::EyeLinear, 2, 2},
    {"COORD-EYE", Generation::EyeLinear, 2, 2},
    {"COORD", Generation::ObjectLinear, 3, 3},
};

} // namespace

TextureCoordinateGenerator::TextureCoordinateGenerator(RootContext* rootContext)
    : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeTextureCoordinateGenerator);
}

TextureCoordinateGenerator::~TextureCoordinateGenerator() {
    DeleteOutputRoutes();
}

void TextureCoordinateGenerator::BuildFieldTable(FieldTable<TextureCoordinateGenerator>& table) {
    table.SetName("TextureCoordinateGenerator");
    AddPlainEntry(table, "mode", AccessCode::InputOutput, &TextureCoordinateGenerator::mode);
    AddPlainEntry(table, "parameter", AccessCode::InputOutput, &TextureCoordinateGenerator::parameter);
    table.AddMetadataEntry();
}

TextureCoordinateGenerator::Setup TextureCoordinateGenerator::GetSetup() const {
    Setup setup;
    for (const ModeRow& row : kGeneratorModes) {
        if (row.mode != mode.GetValue())
            continue;
        setup.generation = row.generation;
        setup.coordinates = row.coordinates;
        // A plane comes from the parameters only when all four of its values are there.
        const std::vector<float>& values = parameter.GetValue();
        for (size_t plane = 0; plane < row.planes && values.size() >= 4 * (plane + 1); ++plane) {
            const float* v = &values[4 * plane];
            setup.planes[plane] = Vec4<float>(v[0], v[1], v[2], v[3]);
        }
        return setup;
    }
    if (BrowserContext* browser = GetBrowserContext())
        browser->LogContent("TextureCoordinateGenerator contains unknown mode: " + mode.GetValue());
    return setup;
}

} // namespace core
