// PROTO instantiation: cloning a body of n nodes (one group with DEF'd children, some USEd twice,
// and ROUTEs between them) into a new instance. Reports the growth with n; it must stay linear.

#include "core/abstract/GroupInterface.h"
#include "core/abstract/VisitDispatch.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/names/Namespace.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/proto/ProtoFieldTable.h"
#include "core/scene/RootContext.h"
#include "services/Registry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace core;

// Built once on first use and shared by the groups and the root. The entries must keep the order
// of BenchGroup::GetField, children at index 0 and value at 1, because routes and field access go
// by index.
ProtoFieldTable& GroupTable() {
    static ProtoFieldTable table = [] {
        ProtoFieldTable t;
        t.SetName("Group");
        t.SetTypeNumber(80);
        t.AddEntry(FieldCode::MFNode, "children", AccessCode::InputOutput);
        t.AddEntry(FieldCode::SFFloat, "value", AccessCode::InputOutput);
        return t;
    }();
    return table;
}

class BenchGroup : public NodeBase {
public:
    explicit BenchGroup(RootContext* context) : NodeBase(context) { SetNodeType(80); }
    // The cloning constructor. It takes its context from the node owning the parent field, so
    // parent must be non-null and have an owner. A source with a negative name id has no name to
    // copy, and that step is skipped.
    BenchGroup(const BenchGroup& source, NodeField* parent, Namespace* target)
        : NodeBase(parent->GetOwnerNode()->GetRootContext(false)) {
        SetNodeType(80);
        AddParent(parent);
        if (source.GetNameId() >= 0)
            CopyName(source, target);
        CopyFields(source, target);
    }
    // Routes are removed here and not left to the base destructor, which runs after children and
    // value are already gone.
    ~BenchGroup() override { DeleteOutputRoutes(); }

    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase& visitor) const override {
        DispatchConstVisit(static_cast<const NodeBase&>(*this), visitor);
    }
    NodeField* GetField(uint16_t index) override {
        if (index == 0)
            return &children;
        return index == 1 ? &value : nullptr;
    }
    // An index other than 0 or 1, or a null source, leaves the node unchanged.
    void SetField(uint16_t index, NodeField* v) override {
        if (NodeField* field = GetField(index); field && v)
            field->SetValue(*v);
    }
    NodeData* GetNodeData() const override { return &GroupTable(); }
    NodeBase* Clone(NodeField* parent, Namespace* target) override {
        return new BenchGroup(*this, parent, target);
    }

    MFNodeDataType<1> children{this};
    SF<float> value;
};

// The smallest root a declaration and its instances can live under: it is its own top context and
// execution context, and has one namespace for every lookup.
class BenchRoot : public RootContext {
public:
    explicit BenchRoot(Registry* registry) : RootContext(registry, this), names(registry, this) {}
    // Clearing in the destructor body releases the nodes while this object is still a complete
    // BenchRoot, so calls back to it still reach these overrides and the namespace.
    ~BenchRoot() override { children.Clear(); }

    RootContext* GetTopContext() override { return this; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return &GroupTable(); }
    NodeBase* IsInProtoDefinition() const override { return nullptr; }
    NodeBase* GetExecutionContext(bool) override { return this; }
    const NodeBase* GetExecutionContext(bool) const override { return this; }
    Namespace* GetNamespace(bool) override { return &names; }
    const Namespace* GetNamespace(bool) const override { return &names; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    GroupInterface* GetGroupInterface() override { return &group; }
    const GroupInterface* GetGroupInterface() const override { return &group; }

    Namespace names;
    GroupInterface group;
    MFNodeDataType<1> children{this};
};

// A declaration whose body is one group holding n - 1 named children, every tenth child USEd a
// second time, and a ROUTE from each tenth child to the next one.
SPtr<ProtoDefinition> MakeDeclaration(BenchRoot& root, int64_t n) {
    SPtr<ProtoDefinition> d(new ProtoDefinition(&root, &root.names, "Body"));
    // The group is linked to the body field by hand before it is inserted. The timed loop below
    // does likewise, passing the parent field to Proto before NodeInsert.
    auto* top = new BenchGroup(&root);
    top->AddParent(&d->GetBody());
    d->GetBody().NodeInsert(top);
    BenchGroup* previous = nullptr;
    // Counting from 1 leaves one of the n nodes for the top group. With n = 100 there are children
    // N1 to N99, nine of them (N10 to N90) listed twice, and eight routes.
    for (int64_t i = 1; i < n; ++i) {
        auto* child = new BenchGroup(&root);
        top->children.AddNode(child);
        child->SetName("N" + std::to_string(i));
        if (i % 10 == 0) {
            // Adding the same pointer again is the USE: the list grows by one entry but no node is
            // created.
            top->children.AddNode(child);
            // The first tenth child has no predecessor, so routes start with N10 to N20. Index 1
            // at both ends is the value field.
            if (previous)
                d->AddRouteDefinition(previous->GetNameId(), 1, child->GetNameId(), 1);
            previous = child;
        }
    }
    return d;
}

void BM_ProtoInstantiation(benchmark::State& state) {
    Registry registry;
    SPtr<BenchRoot> root(new BenchRoot(&registry));
    // Declared after the root and registry, so it is released before them.
    SPtr<ProtoDefinition> declaration = MakeDeclaration(*root, state.range(0));
    for (auto _ : state) {
        // Emptying the list at the end of each pass keeps one instance alive at a time, so the
        // time covers creating an instance and destroying it.
        auto* instance = new Proto(declaration.Get(), &root->children);
        root->children.NodeInsert(instance);
        benchmark::DoNotOptimize(instance->GetFirstBodyNode());
        root->children.Clear();
    }
    state.SetComplexityN(state.range(0));
}
// Runs n = 100, 1,000 and 10,000 and fits the times to a straight line in n.
BENCHMARK(BM_ProtoInstantiation)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

} // namespace
