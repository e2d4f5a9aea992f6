#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <cstdint>
#include <string>

namespace core {

class RootContext;

// A group with a per-child visibility list: a child whose entry is FALSE is not drawn, picked or
// counted in the box; children beyond the list are shown.
class CADLayer : public StructureNode<CADLayer, Group3DBase> {
public:
    explicit CADLayer(RootContext* rootContext);
    ~CADLayer() override;

    static void BuildFieldTable(FieldTable<CADLayer>& table);

    bool IsShown(uint64_t childIndex) const;
    bool UpdateBounds(bool callerChanged = false) override;

    SF<std::string> name;
    MF<bool> visible;
};

} // namespace core
