#pragma once

#include "core/abstract/ChildBase.h"
#include "core/abstract/FogInterface.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <vector>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// Fog that applies only within its parent group. While enabled it counts among the group's scoped
// nodes, so the renderer pushes fog state around that group's children.
class LocalFog : public AppearanceNode<LocalFog, ChildBase>, public FogInterface {
public:
    explicit LocalFog(RootContext* rootContext);
    ~LocalFog() override;

    static void BuildFieldTable(FieldTable<LocalFog>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }
    bool AddParent(NodeField* field) override;
    bool RemoveParent(NodeField* field) override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    void SetEnabled(NodeField* value);
    void SetFogType(NodeField* value);

    SF<bool> enabled{true};
};

} // namespace core
