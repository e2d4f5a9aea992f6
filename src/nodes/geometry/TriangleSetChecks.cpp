#include "nodes/geometry/TriangleSetChecks.h"

#include "nodes/geometry/PropertyCounts.h"

#include <algorithm>

namespace core {

TriangleSetChecks::Texts TriangleSetChecks::CountFieldTexts(const std::string& field) {
    const std::string tail = " values than required by the " + field;
    return {"There is less Color" + tail, "There is less Normal" + tail,
            "There is less TextureCoordinate" + tail, "There is less FogCoordinate" + tail,
            "There is less available values in one of the specified vertex attributes than required by the " +
                field};
}

const TriangleSetChecks::Texts& TriangleSetChecks::ListTexts() {
    static const Texts kTexts = {
        "There is less Color values than Coordinates", "There is less Normal values than Coordinates",
        "There is less TextureCoordinate values than Coordinates",
        "There is less FogCoordinate values than Coordinates",
        "There is less available values in one of the specified vertex attributes than Coordinates"};
    return kTexts;
}

std::optional<std::string> TriangleSetChecks::SumCounts(const std::vector<int>& counts,
                                                        const std::string& field, uint64_t& vertices,
                                                        uint64_t& triangles) {
    vertices = triangles = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const int v = counts[i];
        if (v < 0)
            return field + " contains negative values";
        if (v < 3)
            return field + " element [" + std::to_string(i) + "] contains a value less than three";
        vertices += static_cast<uint64_t>(v);
        triangles += static_cast<uint64_t>(v) - 2;
    }
    return std::nullopt;
}

std::optional<std::string> TriangleSetChecks::SumRuns(const std::vector<int>& index, const char* runText,
                                                      uint64_t& largest, uint64_t& triangles) {
    largest = triangles = 0;
    uint64_t run = 0;
    for (int i : index) {
        if (i < -1)
            return "The index field includes negative values other than -1";
        if (i == -1) {
            if (run < 3)
                return runText;
            triangles += run - 2;
            run = 0;
            continue;
        }
        ++run;
        largest = std::max<uint64_t>(largest, static_cast<uint64_t>(i));
    }
    if (run > 0) {
        if (run < 3)
            return runText;
        triangles += run - 2;
    }
    return std::nullopt;
}

std::optional<std::string> TriangleSetChecks::CheckIndexed(const PropertyCounts& counts, uint64_t largest,
                                                           uint64_t triangles, bool colorPerVertex,
                                                           bool normalPerVertex, bool hasAttrib,
                                                           const char* faces) {
    if (counts.colors > 0) {
        if (colorPerVertex && largest >= counts.colors)
            return "The index field includes indexes larger than the size of the available Color values";
        if (!colorPerVertex && counts.colors < triangles)
            return std::string("There is less Color values available than the number of ") + faces;
    }
    if (counts.normals > 0) {
        if (normalPerVertex && largest >= counts.normals)
            return "The index field includes indexes larger than the size of the available Normal values";
        if (!normalPerVertex && counts.normals < triangles)
            return std::string("There is less Normal values available than the number of ") + faces;
    }
    for (int64_t count : counts.texCoords)
        if (count >= 0 && static_cast<uint64_t>(count) <= largest)
            return "The index field includes indexes larger than the size of the available TextureCoordinate "
                   "values";
    if (counts.fogDepths > 0 && counts.fogDepths <= largest)
        return "The index field includes indexes larger than the size of the available FogCoordinate values";
    if (!hasAttrib)
        return std::nullopt;
    if (counts.attribComponentsInvalid)
        return PropertyCounts::kBadComponents;
    if (counts.attribVertices > 0 && counts.attribVertices <= largest)
        return "The index field includes indexes larger than the size the available values in one of the "
               "specified vertex attributes";
    return std::nullopt;
}

std::optional<std::string> TriangleSetChecks::Check(const PropertyCounts& counts, uint64_t vertices,
                                                    uint64_t triangles, bool colorPerVertex,
                                                    bool normalPerVertex, bool hasAttrib, const Texts& texts,
                                                    const char* faces) {
    if (counts.colors > 0) {
        if (colorPerVertex && counts.colors < vertices)
            return texts.colorPerVertex;
        if (!colorPerVertex && counts.colors < triangles)
            return std::string("There is less Color values available than the number of ") + faces;
    }
    if (counts.normals > 0) {
        if (normalPerVertex && counts.normals < vertices)
            return texts.normalPerVertex;
        if (!normalPerVertex && counts.normals < triangles)
            return std::string("There is less Normal values available than the number of ") + faces;
    }
    for (int64_t count : counts.texCoords)
        if (count >= 0 && static_cast<uint64_t>(count) < vertices)
            return texts.texCoord;
    if (counts.fogDepths > 0 && counts.fogDepths < vertices)
        return texts.fogCoord;
    if (!hasAttrib)
        return std::nullopt;
    if (counts.attribComponentsInvalid)
        return PropertyCounts::kBadComponents;
    if (counts.attribVertices > 0 && counts.attribVertices < vertices)
        return texts.attrib;
    return std::nullopt;
}

} // namespace core
