#pragma once

#include "core/abstract/ViewpointBase.h"
#include "core/fields/MF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <array>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// An orthographic camera placement; fieldOfView holds the view volume's minimum x, minimum y,
// maximum x and maximum y.
class OrthoViewpoint : public StructureNode<OrthoViewpoint, ViewpointBase> {
public:
    explicit OrthoViewpoint(RootContext* rootContext);
    ~OrthoViewpoint() override;

    static void BuildFieldTable(FieldTable<OrthoViewpoint>& table);

    // The copy starts unbound whatever the source's state.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    // The four extent values; a missing one counts as its default, values past the fourth are ignored.
    std::array<float, 4> GetExtent() const;

    MF<float>& GetFieldOfViewField() { return m_fieldOfView; }
    const MF<float>& GetFieldOfViewField() const { return m_fieldOfView; }

private:
    MF<float> m_fieldOfView;
};

} // namespace core
