/*
 * Checks Box, Cone, Cylinder and Sphere for their bounding boxes, their field handlers, the limit
 * on their tessellation resolution, and cloning. Nodes are made by name through GeometryTestEnv. A
 * field is then changed in one of two ways: GeometryTestEnv::Set goes through the node's field
 * handler, while writing to GetValue() changes the stored value directly. Tests of handlers attach
 * a PrimitiveRenderFlags object and read its counter after a Set, next to the node's own
 * FlagChanged.
 */
#include "GeometryTestEnv.h"

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Cone.h"
#include "nodes/geometry/Cylinder.h"
#include "nodes/geometry/Sphere.h"
#include "render/caches/PrimitiveRenderFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

// The node takes ownership through the unique_ptr, and the returned raw pointer is borrowed: it is
// good only while the node keeps this cache. SetRenderCache is called on the concrete class, hence
// the chain of casts. The last branch casts without a check, so a node that is none of the first
// three must be a Sphere.
PrimitiveRenderFlags* AttachCache(NodeBase& node) {
    auto* cache = new PrimitiveRenderFlags();
    if (auto* box = dynamic_cast<Box*>(&node))
        box->SetRenderCache(std::unique_ptr<PrimitiveRenderFlags>(cache));
    else if (auto* cone = dynamic_cast<Cone*>(&node))
        cone->SetRenderCache(std::unique_ptr<PrimitiveRenderFlags>(cache));
    else if (auto* cylinder = dynamic_cast<Cylinder*>(&node))
        cylinder->SetRenderCache(std::unique_ptr<PrimitiveRenderFlags>(cache));
    else
        static_cast<Sphere&>(node).SetRenderCache(std::unique_ptr<PrimitiveRenderFlags>(cache));
    // Cleared after attaching, so a later non-zero counter comes from the field delivery under
    // test and not from setting up.
    cache->changed = 0;
    return cache;
}

// Returns what GetBBoxSize writes, without calling UpdateBounds first. The tests that use it
// therefore expect the size to be current straight after a field is set.
Vec3<float> BoxSize(const NodeBase& node) {
    Vec3<float> size;
    node.GetBBoxSize(size);
    return size;
}

TEST(PrimitivesTest, BoxesFollowTheDimensionsAsGiven) {
    GeometryTestEnv env;
    for (const char* name : {"Box", "Cone", "Cylinder", "Sphere"}) {
        SPtr<NodeBase> node = env.Make(name);
        EXPECT_EQ(BoxSize(*node), Vec3<float>(2, 2, 2)) << name;
        // Starts away from the expected origin, so the check fails if GetBBoxCenter leaves its
        // argument untouched.
        Vec3<float> centre(9, 9, 9);
        node->GetBBoxCenter(centre);
        EXPECT_EQ(centre, Vec3<float>(0, 0, 0)) << name;
    }
    SPtr<NodeBase> cone = env.Make("Cone");
    // The radius counts twice across x and z, 2 * 0.5 = 1, while the height of 3 goes to y
    // unchanged.
    SF<float> radius(0.5f), height(3.0f);
    GeometryTestEnv::Set(*cone, "bottomRadius", radius);
    GeometryTestEnv::Set(*cone, "height", height);
    EXPECT_EQ(BoxSize(*cone), Vec3<float>(1, 3, 1));
    // Negative dimensions are kept as they are, without a message.
    env.EnableContentMessages();
    SPtr<NodeBase> sphere = env.Make("Sphere");
    // The sign survives the doubling: 2 * -1 gives -2 on each axis, not 2 and not 0.
    SF<float> negative(-1.0f);
    GeometryTestEnv::Set(*sphere, "radius", negative);
    EXPECT_EQ(BoxSize(*sphere), Vec3<float>(-2, -2, -2));
    EXPECT_EQ(env.registry.GetLogText(), "");
}

// One field delivery and its expected effects. marksChanged is compared with the node's
// FlagChanged, rebuilds with the cache counter. The value is a factory because the rows are copied
// into a vector, which a unique_ptr member would not allow.
struct HandlerRow {
    const char* node;
    const char* field;
    std::function<std::unique_ptr<NodeField>()> value;
    bool marksChanged;
    bool rebuilds;
};

template <class T> std::function<std::unique_ptr<NodeField>()> Value(T value) {
    return [value] { return std::make_unique<SF<T>>(value); };
}

TEST(PrimitivesTest, ShapeFieldsRebuildAndSwitchesDoNot) {
    // Three patterns occur. Dimensions alter both box and mesh (true, true), switches alter
    // neither (false, false), and resolution alters the mesh but leaves the box as it was (false,
    // true).
    const std::vector<HandlerRow> rows = {
        {"Box", "size", Value(Vec3<float>(1, 2, 3)), true, true},
        {"Box", "solid", Value(false), false, false},
        {"Cone", "bottomRadius", Value(2.0f), true, true},
        {"Cone", "height", Value(2.0f), true, true},
        {"Cone", "side", Value(false), false, false},
        {"Cone", "bottom", Value(false), false, false},
        {"Cone", "solid", Value(false), false, false},
        {"Cone", "resolution", Value(20), false, true},
        {"Cylinder", "height", Value(4.0f), true, true},
        {"Cylinder", "radius", Value(4.0f), true, true},
        {"Cylinder", "bottom", Value(false), false, false},
        {"Cylinder", "side", Value(false), false, false},
        {"Cylinder", "top", Value(false), false, false},
        {"Cylinder", "solid", Value(false), false, false},
        {"Cylinder", "resolution", Value(20), false, true},
        {"Sphere", "radius", Value(4.0f), true, true},
        {"Sphere", "solid", Value(false), false, false},
        {"Sphere", "resolution", Value(20), false, true},
    };
    GeometryTestEnv env;
    for (const HandlerRow& row : rows) {
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        SPtr<NodeBase> node = env.Make(row.node);
        auto value = row.value();
        // Without a cache the handler only stores.
        GeometryTestEnv::Set(*node, row.field, *value);
        EXPECT_TRUE(node->GetField(node->GetFieldIndex(row.field))->Equals(*value));
        PrimitiveRenderFlags* cache = AttachCache(*node);
        // Settles the node before the second delivery, so that FlagChanged, read below, reflects
        // that delivery and no earlier step.
        node->UpdateBounds();
        // The same value goes in a second time. Rows that expect true thus also require that the
        // handler reports a delivery even when the stored value stays equal.
        GeometryTestEnv::Set(*node, row.field, *value);
        EXPECT_EQ(node->HasFlag(NodeBase::FlagChanged), row.marksChanged);
        EXPECT_EQ(cache->changed != 0, row.rebuilds);
    }
}

TEST(PrimitivesTest, ResolutionFallsBackToTheRendererAndStaysWithinSixteenBitMeshes) {
    GeometryTestEnv env;
    env.EnableContentMessages();
    SPtr<Sphere> sphere = env.Make<Sphere>("Sphere");
    SPtr<Cylinder> cylinder = env.Make<Cylinder>("Cylinder");
    SPtr<Cone> cone = env.Make<Cone>("Cone");
    // The argument is the renderer's default. It is returned while the node's own resolution is
    // unset, 0 or negative; a positive one such as 24 wins over it.
    EXPECT_EQ(sphere->GetTessellationResolution(10), 10);
    sphere->resolution.GetValue() = 0;
    EXPECT_EQ(sphere->GetTessellationResolution(10), 10);
    sphere->resolution.GetValue() = -5;
    EXPECT_EQ(sphere->GetTessellationResolution(10), 10);
    sphere->resolution.GetValue() = 24;
    EXPECT_EQ(sphere->GetTessellationResolution(10), 24);
    EXPECT_EQ(env.registry.GetLogText(), "");

    sphere->resolution.GetValue() = 100000;
    EXPECT_EQ(sphere->GetTessellationResolution(10), Sphere::kMaxResolution);
    // Asked a second time so that the log check below can show that the message is not repeated.
    EXPECT_EQ(sphere->GetTessellationResolution(10), Sphere::kMaxResolution);
    const std::string log = env.registry.GetLogText();
    EXPECT_NE(log.find("Sphere: resolution 100000 is too large, 180 is used"), std::string::npos);
    // First and last occurrence at the same position mean a single message. The check before it
    // rules out the case where both searches find nothing.
    EXPECT_EQ(log.find("too large"), log.rfind("too large")) << "logged once";
    // A sphere of the largest resolution still fits 16-bit vertex indices.
    const int r = Sphere::kMaxResolution;
    // With the limit of 180 named in the message this is 181 * 361 = 65341. A limit of 181 would
    // already give 182 * 363 = 66066, which is too many.
    EXPECT_LE((r + 1) * (2 * r + 1), 65536);

    cylinder->resolution.GetValue() = 1 << 30;
    EXPECT_EQ(cylinder->GetTessellationResolution(10), Cylinder::kMaxResolution);
    // The cone has no resolution of its own here, so this shows that the limit applies to the
    // renderer's default as well.
    EXPECT_EQ(cone->GetTessellationResolution(1 << 20), Cone::kMaxResolution);
    // Holds for limits up to 8191, where 8 * 8191 + 6 = 65534.
    EXPECT_LE(8 * Cylinder::kMaxResolution + 6, 65536);
}

TEST(PrimitivesTest, CloneCopiesFieldsButNotTheCache) {
    GeometryTestEnv env;
    SPtr<Cylinder> source = env.Make<Cylinder>("Cylinder");
    source->radius.GetValue() = 3.0f;
    // Gives the source a cache, so that the null cache of the copy below means it was left out and
    // not that there was none to copy.
    source->SetRenderCache(std::make_unique<PrimitiveRenderFlags>());
    SPtr<NodeBase> copy = source->Clone(nullptr, nullptr);
    auto& cylinder = static_cast<Cylinder&>(*copy);
    EXPECT_EQ(cylinder.radius.GetValue(), 3.0f);
    EXPECT_EQ(cylinder.GetRenderCache(), nullptr);
    // Compares pointers: both cylinders refer to the same node data object.
    EXPECT_EQ(cylinder.GetNodeData(), source->GetNodeData());
}

} // namespace
