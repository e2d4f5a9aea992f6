#include "io/x3d/X3DContainerFields.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace core {

namespace {

struct ContainerGroup {
    const char* field;
    std::initializer_list<int> types;
};

// Every type not listed goes into "children".
const ContainerGroup kGroups[] = {
    {"appearance", {2}},
    {"attrib", {61, 112, 113}},
    {"avatar", {6}},
    {"bodies", {175}},
    {"color", {29, 32}},
    {"connection", {40}},
    {"coord", {44, 46, 68}},
    {"emitter", {38, 58, 153, 158, 200, 229}},
    {"fillProperties", {60}},
    {"fogCoord", {62}},
    {"fontStyle", {64, 179}},
    {"geoOrigin", {73}},
    {"geometry", {3,   4,   16,  21,  39,  49,  53,  57,  59,  69,  85,  86,  87,  88,  89,  90,  91,  92,
                  107, 130, 131, 133, 135, 138, 147, 156, 157, 159, 168, 169, 191, 212, 219, 220, 221, 222}},
    {"joints", {9, 54, 120, 187, 188, 224}},
    {"layers", {98, 104}},
    {"layout", {102}},
    {"lineProperties", {106}},
    {"material", {111, 223}},
    {"metadata", {72, 114, 115, 116, 117, 118, 119}},
    {"normal", {128}},
    {"parts", {182}},
    {"physics", {15, 65, 231}},
    {"pointProperties", {155}},
    {"programs", {183}},
    {"shaders", {34, 145, 166}},
    {"source", {5}},
    {"texCoord", {124, 137, 204, 205, 206, 207}},
    {"texture", {33, 35, 36, 37, 67, 82, 83, 84, 122, 123, 149, 150, 170, 171, 172}},
    {"textureProperties", {208}},
    {"textureTransform", {125, 209, 210, 211}},
    {"trimmingContour", {42, 43}},
};

constexpr int kLastType = 234;

std::array<const char*, kLastType + 1> BuildTable() {
    std::array<const char*, kLastType + 1> table{};
    for (int type = 1; type <= kLastType; ++type)
        table[static_cast<size_t>(type)] = "children";
    for (const ContainerGroup& group : kGroups)
        for (int type : group.types)
            table[static_cast<size_t>(type)] = group.field;
    return table;
}

} // namespace

const char* X3DContainerFields::Find(int nodeType) {
    static const std::array<const char*, kLastType + 1> table = BuildTable();
    if (nodeType < 1 || nodeType > kLastType)
        return nullptr;
    return table[static_cast<size_t>(nodeType)];
}

} // namespace core
