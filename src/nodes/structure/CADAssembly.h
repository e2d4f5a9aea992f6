#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/abstract/ProductStructureChildBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <vector>

namespace core {

class RootContext;

// A product structure group of parts and sub-assemblies; drawn, picked and bounded like a Group.
class CADAssembly : public StructureNode<CADAssembly, Group3DBase>, public ProductStructureChildBase {
public:
    explicit CADAssembly(RootContext* rootContext);
    ~CADAssembly() override;

    static void BuildFieldTable(FieldTable<CADAssembly>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }
};

} // namespace core
