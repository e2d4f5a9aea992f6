// A world that is let go gives its memory back, and nodes that something else still holds (a script, a
// route, the next world) stay sound when the world that made them is gone.
#include "support/IoTestEnv.h"

#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeData.h"
#include "core/util/PackedAllocation.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own allocator answers for the heap (its interface header is not installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace iotest {
namespace {

using core::NodeBase;
using core::SPtr;

double HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    // Nodes, routes and route lists live in the packed storage's pages, outside the malloc heap.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd + core::GetPackedBytesHeld());
#endif
}

struct WorldUnloadTest : ::testing::Test {
    WorldUnloadTest() { core::RegisterSceneReaders(env.registry); }

    SPtr<core::RootNode> Load(const std::string& path) {
        SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
        env.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false);
        return root;
    }
    static NodeBase* Named(core::RootNode& root, const std::string& name) {
        const core::NodeIdMap& names = root.GetNamespace(false)->GetNodeIdMap();
        const int64_t id = names.GetId(name);
        return id == -1 ? nullptr : names.GetNode(id);
    }

    IoTestEnv env;
};

TEST_F(WorldUnloadTest, HeapReturnsWhenTheWorldGoes) {
    constexpr int kGroups = 2000;
    std::string vrml = "#VRML V2.0 utf8\nDEF Clock TimeSensor { loop TRUE }\n";
    std::string x3d = "<X3D version='3.3'><Scene><TimeSensor DEF='Clock' loop='true'/>\n";
    for (int i = 0; i < kGroups; ++i) {
        const std::string n = std::to_string(i);
        vrml += "DEF T" + n + " Transform { translation " + n +
                " 0 0 children [ DEF S" + n +
                " Shape { appearance Appearance { material Material { } } geometry Box { } } USE S" + n +
                " ] }\nROUTE Clock.fraction_changed TO T" + n + ".set_scale\n";
        x3d += "<Transform DEF='T" + n + "' translation='" + n + " 0 0'><Shape DEF='S" + n +
               "'><Appearance><Material/></Appearance><Box/></Shape><Shape USE='S" + n +
               "'/></Transform><ROUTE fromNode='Clock' fromField='fraction_changed' toNode='T" + n +
               "' toField='set_scale'/>\n";
    }
    x3d += "</Scene></X3D>\n";
    for (const auto& [name, text] : {std::pair{"groups.wrl", vrml}, std::pair{"groups.x3d", x3d}}) {
        const std::string path = env.WriteFile(name, text);
        // The first load fills what stays for every later one (node tables, interned names).
        SPtr<core::RootNode> first = Load(path);
        ASSERT_NE(Named(*first, "S1999"), nullptr) << name;
        first = nullptr;
        const double before = HeapBytesInUse();
        SPtr<core::RootNode> root = Load(path);
        ASSERT_EQ(root->GetChildren().GetCount(), static_cast<size_t>(kGroups + 1)) << name;
        const double loaded = HeapBytesInUse() - before;
        EXPECT_GT(loaded, kGroups * 1000.0) << name;
        root = nullptr;
        // Less than a byte per group may stay (a grown table); a node or field left behind is far more.
        EXPECT_LT(HeapBytesInUse() - before, kGroups * 1.0) << name;
    }
}

TEST_F(WorldUnloadTest, HeldNodesOutliveTheirWorld) {
    const std::string path = env.WriteFile(
        "held.wrl", "#VRML V2.0 utf8\n"
                    "PROTO Lamp [ exposedField SFNode look NULL ] { DEF S Shape { appearance IS look } }\n"
                    "DEF S Shape { appearance DEF A Appearance { metadata DEF M MetadataString { } } }\n"
                    "DEF T Transform { children [ USE S Lamp { look USE A } ] }\n"
                    "Group { children USE S }\n"
                    "DEF Clock TimeSensor { }\n"
                    "ROUTE Clock.fraction_changed TO T.set_scale\n");
    SPtr<core::RootNode> root = Load(path);
    // The body's DEF S stays inside the prototype: outside, S is the world's Shape, USEd twice.
    SPtr<NodeBase> shape(Named(*root, "S"));
    SPtr<NodeBase> appearance(Named(*root, "A"));
    SPtr<NodeBase> metadata(Named(*root, "M"));
    SPtr<NodeBase> transform(Named(*root, "T"));
    ASSERT_TRUE(shape && appearance && metadata && transform);
    EXPECT_EQ(shape->GetParentCount(), 3u);
    EXPECT_GE(appearance->GetParentCount(), 2u);

    // Replaced by the next world while the nodes are held, as a script holds them: the links and names
    // the world gave them go with it.
    root = Load(path);
    for (NodeBase* node : {shape.Get(), appearance.Get(), metadata.Get(), transform.Get()}) {
        EXPECT_EQ(node->GetParentCount(), 0u) << node->GetNodeData()->GetName();
        EXPECT_EQ(node->GetNameId(), -1) << node->GetNodeData()->GetName();
        // Walks every link the node keeps; a freed world left in them would show here.
        node->MarkChanged();
    }
    // Letting go of them in turn frees what they still hold (the prototype instance among the Transform's
    // children once belonged to the world that is gone).
    transform = nullptr;
    shape = nullptr;
    appearance = nullptr;
    EXPECT_EQ(metadata->GetParentCount(), 0u);
    EXPECT_NE(Named(*root, "S"), nullptr);
}

} // namespace
} // namespace iotest
