#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec3.h"
#include "render/caches/GeometryInput.h"

namespace core {

class MFGenericNode;
class SFGenericNode;

// A geometry's property nodes read into the plain lists the tessellators take: the views point into
// the nodes' own lists (or into copies kept here, for the matrix attributes), so they hold only while
// the nodes stay unchanged, which is within one cache build.
class GeometryInputs {
public:
    void ReadColor(const SFGenericNode& field);
    void ReadNormal(const SFGenericNode& field);
    void ReadTexCoord(const SFGenericNode& field);
    void ReadFogCoord(const SFGenericNode& field);
    void ReadAttribs(const MFGenericNode& field);

    FloatListView colors;
    bool hasNormalNode = false;
    std::span<const Vec3<float>> normals;
    std::vector<FloatListView> texCoordSets;
    std::span<const float> fogCoords;
    std::vector<FloatListView> attribs;

private:
    void _AddTexCoordNode(const class NodeBase* node);

    std::vector<std::vector<float>> matrixCopies_;
};

// The points of the coordinate node a geometry holds, empty without one.
std::span<const Vec3<float>> CoordinatePointsOf(const SFGenericNode& field);

} // namespace core
