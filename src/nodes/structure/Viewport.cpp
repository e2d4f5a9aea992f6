#include "nodes/structure/Viewport.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/GroupEntries.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace core {

namespace {

// The whole window: a viewport that is not given a boundary clips nothing.
constexpr std::array<float, 4> kWholeWindow = {0, 100, 0, 100};

// Far beyond any window, and small enough that edge differences stay in range.
constexpr double kEdgeLimit = 1 << 29;

int32_t Percent(int32_t size, float percent) {
    const double edge = std::clamp(static_cast<double>(size) * percent / 100.0, -kEdgeLimit, kEdgeLimit);
    return static_cast<int32_t>(std::lround(edge));
}

} // namespace

Viewport::Viewport(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeViewport);
    for (float value : kWholeWindow)
        m_clipBoundary.Append(value);
}

Viewport::~Viewport() {
    DeleteOutputRoutes();
}

void Viewport::BuildFieldTable(FieldTable<Viewport>& table) {
    table.SetName("Viewport");
    AddGroupChildrenEntries(table);
    AddStoredEntry(table, FieldCode::MFFloat, "clipBoundary", AccessCode::InputOutput,
                   &Viewport::GetClipBoundaryField);
    table.AddMetadataEntry();
    AddBoxEntries(table);
}

void Viewport::GetBBoxSize(Vec3<float>& size) const {
    size = Vec3<float>();
}

void Viewport::GetBBoxCenter(Vec3<float>& center) const {
    center = Vec3<float>();
}

Viewport::Rectangle Viewport::GetRectangle(int32_t windowWidth, int32_t windowHeight) const {
    const std::vector<float>& clip = m_clipBoundary.GetValue();
    auto edge = [&clip](size_t index, int32_t size, int32_t whole) {
        // A value that is not a number keeps the window's edge as a missing one does.
        return index < clip.size() && std::isfinite(clip[index]) ? Percent(size, clip[index]) : whole;
    };
    const int32_t left = edge(0, windowWidth, 0);
    const int32_t right = edge(1, windowWidth, windowWidth);
    const int32_t bottom = edge(2, windowHeight, 0);
    const int32_t top = edge(3, windowHeight, windowHeight);
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

} // namespace core
