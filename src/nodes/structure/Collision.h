#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/SF.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <string_view>

namespace core {

class RootContext;

// A group that steers the avatar's collisions with its children, or with a stand-in proxy, and reports
// them in collideTime.
class Collision : public StructureNode<Collision, Group3DBase> {
public:
    explicit Collision(RootContext* rootContext);
    ~Collision() override;

    static void BuildFieldTable(FieldTable<Collision>& table);

    // "collide", the older name of enabled, is accepted beside it.
    uint16_t GetFieldIndex(std::string_view name) const override;
    // The proxy takes part in the box before the children, also when there are none.
    bool UpdateBounds(bool callerChanged = false) override;

    // The collision detector reports a collision within this node at the frame time.
    void SetCollideTime(double time);

    void SetEnabled(NodeField* value);
    void SetProxy(NodeField* value);
    void SetIsPickable(NodeField* value);

    SF<bool> enabled{true};
    SF<double> collideTime{0.0};
    // Declared but sent by nothing: it keeps FALSE.
    SF<bool> isActive{false};
    SFNodeDataType<1> proxy{this};
    SF<bool> isPickable{true};
};

} // namespace core
