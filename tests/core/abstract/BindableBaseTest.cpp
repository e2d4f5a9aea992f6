#include "AbstractTestNodes.h"

#include "core/abstract/BindableBase.h"
#include "core/module/SPtr.h"
#include "core/nodefields/MFNodeDataType.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

struct Bindable : test::Concrete<BindableBase> {
    using Concrete::Concrete;
    void SetBound(bool bound, bool) override { SendBound(bound); }
};

// A layer owner that records the bind requests it receives; it takes them when told to.
struct Layer : test::Concrete<NodeBase> {
    explicit Layer(RootContext* context) : Concrete(context), children(this) {}
    bool RequestBind(NodeBase* node, bool onlyIfNoneBound) override {
        requests.push_back({node, onlyIfNoneBound});
        return takes;
    }
    void RequestUnbind(NodeBase* node) override { unbinds.push_back(node); }
    MFNodeDataType<47> children;
    std::vector<std::pair<NodeBase*, bool>> requests;
    std::vector<NodeBase*> unbinds;
    bool takes = true;
};

struct Context : test::TestContext {
    // Records the request in place of the scene's own binding, so nothing is really bound.
    bool RequestBind(NodeBase* node, bool onlyIfNoneBound) override {
        requests.push_back({node, onlyIfNoneBound});
        return true;
    }
    std::vector<std::pair<NodeBase*, bool>> requests;
};

TEST(BindableBase, SetBindAsksTheLayersAboveThenTheScene) {
    Context context;
    SPtr<Layer> layer(new Layer(&context));
    SPtr<Bindable> node(new Bindable(&context));
    layer->children.AddNode(node.Get());
    context.AddSceneNode(layer.Get());

    // Writing through GetValue only stores the value; SetBind then reads it to choose between
    // binding and unbinding.
    node->GetSetBindField().GetValue() = true;
    node->SetBind();
    EXPECT_EQ(layer->requests, (std::vector<std::pair<NodeBase*, bool>>{{node.Get(), false}}));
    EXPECT_TRUE(context.requests.empty());

    // Nobody above takes it: the scene's own stacks get it, only if nothing is bound there.
    layer->takes = false;
    node->SetBind();
    EXPECT_EQ(context.requests, (std::vector<std::pair<NodeBase*, bool>>{{node.Get(), true}}));

    // With false stored, the same call goes to RequestUnbind on the layer.
    node->GetSetBindField().GetValue() = false;
    node->SetBind();
    EXPECT_EQ(layer->unbinds, std::vector<NodeBase*>{node.Get()});
    // Empties the scene list while the layer and node are still held; the context, declared first,
    // is destroyed last.
    context.ClearSceneNodes();
}

} // namespace
