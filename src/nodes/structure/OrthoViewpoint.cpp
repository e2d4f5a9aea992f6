/*
 * Implements the orthographic viewpoint: its extent starts from shared defaults, is exposed as
 * fieldOfView, and is read back by GetExtent as exactly four numbers. Destruction drops the output
 * routes and then takes the node out of the layers.
 */
#include "nodes/structure/OrthoViewpoint.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/ViewpointEntries.h"

namespace core {

namespace {

constexpr std::array<float, 4> kDefaultExtent = {-1, -1, 1, 1};

} // namespace

OrthoViewpoint::OrthoViewpoint(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeOrthoViewpoint);
    // The field starts with the same values that GetExtent falls back on, so both must come from
    // one constant.
    for (float value : kDefaultExtent)
        m_fieldOfView.Append(value);
}

OrthoViewpoint::~OrthoViewpoint() {
    DeleteOutputRoutes();
    LeaveLayers(*this);
}

void OrthoViewpoint::BuildFieldTable(FieldTable<OrthoViewpoint>& table) {
    table.SetName("OrthoViewpoint");
    AddSetBindEntry(table);
    AddStoredEntry(table, FieldCode::MFFloat, "fieldOfView", AccessCode::InputOutput,
                   &OrthoViewpoint::GetFieldOfViewField);
    AddViewpointPlacementEntries(table);
    table.AddMetadataEntry();
    AddRetainUserOffsetsEntry(table);
}

NodeBase* OrthoViewpoint::Clone(NodeField* parentField, Namespace* target) {
    return CloneUnbound<OrthoViewpoint>(StructureNode::Clone(parentField, target));
}

std::array<float, 4> OrthoViewpoint::GetExtent() const {
    // Starting from the defaults covers short lists: {-2, -3} gives {-2, -3, 1, 1}.
    std::array<float, 4> extent = kDefaultExtent;
    const std::vector<float>& values = m_fieldOfView.GetValue();
    for (size_t i = 0; i < extent.size() && i < values.size(); ++i)
        extent[i] = values[i];
    return extent;
}

} // namespace core
