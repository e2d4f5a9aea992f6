#pragma once

// The text of a world that is one big lit IndexedFaceSet: side x side points on a bumpy grid facing the
// viewer, one quad per cell (the mesh1M world at side = 1000, 1M points and 1M quads).

#include <cstdio>
#include <string>

namespace benchsupport {

// The points, one "x z height," a line.
inline void AppendMeshPoints(std::string& text, int side) {
    char number[64];
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const int n =
                std::snprintf(number, sizeof number, "%d %d %.1f,\n", x, z, ((x * 7 + z * 3) % 5) * 0.1);
            text.append(number, static_cast<size_t>(n));
        }
}

// The quads' indices, each closed with -1.
inline void AppendMeshQuads(std::string& text, int side) {
    char number[64];
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x) {
            const int p = z * side + x;
            // Counter-clockwise seen from the viewer: wound the other way the solid mesh would be culled
            // whole, and a frame would skip the rasterising a floor (which culls nothing) does.
            const int n =
                std::snprintf(number, sizeof number, "%d %d %d %d -1\n", p, p + 1, p + side + 1, p + side);
            text.append(number, static_cast<size_t>(n));
        }
}

inline std::string MeshWorldText(int side) {
    std::string text = "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { } }\n"
                       "geometry IndexedFaceSet { coord Coordinate { point [\n";
    text.reserve(static_cast<size_t>(side) * side * 56);
    AppendMeshPoints(text, side);
    text += "] }\ncoordIndex [\n";
    AppendMeshQuads(text, side);
    text += "] } }\n";
    return text;
}

// The same world in the XML encoding.
inline std::string MeshWorldX3DText(int side) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile='Interchange' version='3.3'>\n"
        "<Scene>\n<Shape><Appearance><Material/></Appearance>\n<IndexedFaceSet coordIndex='";
    text.reserve(static_cast<size_t>(side) * side * 56);
    AppendMeshQuads(text, side);
    text += "'>\n<Coordinate point='";
    AppendMeshPoints(text, side);
    return text + "'/>\n</IndexedFaceSet>\n</Shape>\n</Scene>\n</X3D>\n";
}

} // namespace benchsupport
