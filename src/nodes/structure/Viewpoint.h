#pragma once

#include "core/abstract/ViewpointBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A perspective camera placement; fieldOfView is the view angle in radians.
class Viewpoint : public StructureNode<Viewpoint, ViewpointBase> {
public:
    explicit Viewpoint(RootContext* rootContext);
    ~Viewpoint() override;

    static void BuildFieldTable(FieldTable<Viewpoint>& table);

    // The copy starts unbound whatever the source's state.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    SF<float>& GetFieldOfViewField() { return m_fieldOfView; }
    const SF<float>& GetFieldOfViewField() const { return m_fieldOfView; }

private:
    SF<float> m_fieldOfView{0.785398f};
};

} // namespace core
