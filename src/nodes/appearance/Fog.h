#pragma once

#include "core/abstract/BindableBase.h"
#include "core/abstract/FogInterface.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <vector>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// The bindable fog of a scene or layer: the bound Fog of the fog stack colours the whole view.
class Fog : public AppearanceNode<Fog, BindableBase>, public FogInterface {
public:
    explicit Fog(RootContext* rootContext);
    ~Fog() override;

    static void BuildFieldTable(FieldTable<Fog>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }
    bool RemoveParent(NodeField* field) override;
    void SetBound(bool bound, bool byRequest) override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    void SetFogType(NodeField* value);
    void SetSetBind(NodeField* value);
};

} // namespace core
