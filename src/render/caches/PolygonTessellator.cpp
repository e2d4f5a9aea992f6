#include "render/caches/PolygonTessellator.h"

#include <algorithm>

#include "core/module/BrowserContext.h"

namespace core {

void PolygonTessellator::SetFaces(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex) {
    vertices_.clear();
    cornerPosition_.clear();
    cornerPoint_.clear();
    faceOfVertex_.clear();
    contourSizes_.clear();
    coordIndexLength_ = coordIndex.size();
    vertices_.reserve(coordIndex.size());
    int32_t run = 0;
    bool runOpen = false;
    for (size_t p = 0; p < coordIndex.size(); ++p) {
        const int32_t v = coordIndex[p];
        if (v == -1) {
            contourSizes_.push_back(run);
            run = 0;
            runOpen = false;
            continue;
        }
        runOpen = true;
        if (v < 0 || static_cast<size_t>(v) >= points.size())
            continue;
        vertices_.push_back(points[v]);
        cornerPosition_.push_back(static_cast<int32_t>(p));
        cornerPoint_.push_back(v);
        faceOfVertex_.push_back(static_cast<int32_t>(contourSizes_.size()));
        ++run;
    }
    if (runOpen)
        contourSizes_.push_back(run);
}

void PolygonTessellator::SetPolygon(std::span<const Vec3<float>> points) {
    vertices_.assign(points.begin(), points.end());
    cornerPosition_.clear();
    cornerPoint_.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        cornerPosition_.push_back(static_cast<int32_t>(i));
        cornerPoint_.push_back(static_cast<int32_t>(i));
    }
    faceOfVertex_.assign(points.size(), 0);
    contourSizes_.assign(1, static_cast<int32_t>(points.size()));
    coordIndexLength_ = points.size();
}

namespace {

// The list entry a corner reads: per vertex through the corner's position in an index list (or its point
// when there is none), per face through the face number (or the index list's entry for the face).
long long TessEntryIndex(std::span<const int32_t> index, bool perVertex, int32_t position, int32_t point,
                         int32_t face) {
    if (perVertex) {
        if (index.empty())
            return point;
        return static_cast<size_t>(position) < index.size() ? index[position] : -1;
    }
    if (index.empty())
        return face;
    return static_cast<size_t>(face) < index.size() ? index[face] : -1;
}

} // namespace

void PolygonTessellator::SetNormals(std::span<const Vec3<float>> normals,
                                    std::span<const int32_t> normalIndex, bool perVertex) {
    normals_.clear();
    normals_.reserve(cornerPoint_.size());
    for (size_t c = 0; c < cornerPoint_.size(); ++c) {
        const long long i =
            TessEntryIndex(normalIndex, perVertex, cornerPosition_[c], cornerPoint_[c], faceOfVertex_[c]);
        normals_.push_back(i >= 0 && static_cast<size_t>(i) < normals.size() ? normals[i] : Vec3<float>());
    }
}

template <typename IndexOf>
void PolygonTessellator::_Gather(const FloatListView& list, IndexOf indexOf, VertexStream& out) {
    out.components = static_cast<uint8_t>(list.components);
    out.values.clear();
    out.values.reserve(cornerPoint_.size() * list.components);
    for (size_t c = 0; c < cornerPoint_.size(); ++c) {
        const float* entry = list.At(indexOf(c));
        for (int k = 0; k < list.components; ++k)
            out.values.push_back(entry ? entry[k] : 0.0f);
    }
}

void PolygonTessellator::SetColors(const FloatListView& colors, std::span<const int32_t> colorIndex,
                                   bool perVertex) {
    _Gather(
        colors,
        [&](size_t c) {
            return TessEntryIndex(colorIndex, perVertex, cornerPosition_[c], cornerPoint_[c],
                                  faceOfVertex_[c]);
        },
        colors_);
}

void PolygonTessellator::SetTexCoords(std::span<const FloatListView> sets,
                                      std::span<const int32_t> texCoordIndex) {
    texCoordSets_.assign(sets.size(), {});
    const size_t n = coordIndexLength_;
    const size_t slices = n == 0 ? 0 : texCoordIndex.size() / n;
    for (size_t i = 0; i < sets.size(); ++i) {
        const size_t slice = std::min(i, slices == 0 ? 0 : slices - 1);
        _Gather(
            sets[i],
            [&](size_t c) -> long long {
                if (slices == 0)
                    return cornerPoint_[c];
                return texCoordIndex[slice * n + cornerPosition_[c]];
            },
            texCoordSets_[i]);
    }
}

void PolygonTessellator::SetPolygonTexCoords(std::span<const Vec2<float>> texCoords) {
    texCoordSets_.assign(1, {});
    VertexStream& set = texCoordSets_[0];
    set.components = 2;
    for (size_t c = 0; c < cornerPoint_.size(); ++c) {
        const Vec2<float> t = static_cast<size_t>(cornerPoint_[c]) < texCoords.size()
                                  ? texCoords[cornerPoint_[c]]
                                  : Vec2<float>();
        set.values.push_back(t.x);
        set.values.push_back(t.y);
    }
}

void PolygonTessellator::SetFogCoords(std::span<const float> depths) {
    fogCoords_.clear();
    for (int32_t point : cornerPoint_)
        fogCoords_.push_back(static_cast<size_t>(point) < depths.size() ? depths[point] : 0.0f);
}

void PolygonTessellator::SetAttribs(std::span<const FloatListView> attribs) {
    attribs_.assign(attribs.size(), {});
    for (size_t i = 0; i < attribs.size(); ++i)
        _Gather(
            attribs[i], [&](size_t c) -> long long { return cornerPoint_[c]; }, attribs_[i]);
}

const std::vector<int32_t>& PolygonTessellator::Tessellate(PolygonTriangulator& triangulator) {
    if (!tessellated_) {
        tessellated_ = true;
        indices_.clear();
        triangulator.Triangulate(vertices_, contourSizes_, *this);
    }
    return indices_;
}

namespace {

void TessBlendStream(VertexStream& stream, const int32_t sources[4], const float weights[4]) {
    const size_t k = stream.components;
    if (k == 0 || stream.values.empty())
        return;
    const size_t base = stream.values.size();
    stream.values.resize(base + k, 0.0f);
    for (int s = 0; s < 4; ++s) {
        const size_t from = static_cast<size_t>(sources[s]) * k;
        if (weights[s] == 0 || from + k > base)
            continue;
        for (size_t c = 0; c < k; ++c)
            stream.values[base + c] += weights[s] * stream.values[from + c];
    }
}

} // namespace

int32_t PolygonTessellator::Combine(const double coords[3], const int32_t sources[4],
                                    const float weights[4]) {
    const int32_t n = static_cast<int32_t>(vertices_.size());
    vertices_.emplace_back(static_cast<float>(coords[0]), static_cast<float>(coords[1]),
                           static_cast<float>(coords[2]));
    auto source = [&](int s) { return sources[s] >= 0 && sources[s] < n ? sources[s] : 0; };
    if (!normals_.empty()) {
        Vec3<float> sum;
        for (int s = 0; s < 4; ++s)
            sum += normals_[source(s)] * weights[s];
        normals_.push_back(sum);
    }
    const int32_t safe[4] = {source(0), source(1), source(2), source(3)};
    TessBlendStream(colors_, safe, weights);
    for (VertexStream& set : texCoordSets_)
        TessBlendStream(set, safe, weights);
    for (VertexStream& attrib : attribs_)
        TessBlendStream(attrib, safe, weights);
    if (!fogCoords_.empty()) {
        float sum = 0;
        for (int s = 0; s < 4; ++s)
            sum += weights[s] * fogCoords_[safe[s]];
        fogCoords_.push_back(sum);
    }
    faceOfVertex_.push_back(n == 0 ? 0 : faceOfVertex_[safe[0]]);
    return n;
}

void PolygonTessellator::ReportError(Error error) {
    if (!log_)
        return;
    if (error == Error::CoordTooLarge)
        log_->LogWarning("IndexedFaceSetRenderCacheOpenGL::TessErrorDataCB - Error coord to large ");
    else if (error == Error::NonFinite)
        log_->LogWarning("Polygons with a NaN or infinite coordinate were left out");
    else
        log_->LogWarning("IndexedFaceSetRenderCacheOpenGL::TessErrorDataCB - Unknown Error ");
}

std::vector<Vec2<float>> PolygonTessellator::TakeTexCoords2D() {
    std::vector<Vec2<float>> out;
    for (const VertexStream& set : texCoordSets_) {
        if (set.components != 2)
            continue;
        for (size_t i = 0; i + 1 < set.values.size(); i += 2)
            out.emplace_back(set.values[i], set.values[i + 1]);
        break;
    }
    texCoordSets_.clear();
    return out;
}

} // namespace core
