/*
 * Supplies a float vertex attribute and a fog coordinate node whose list sizes are chosen by the
 * test. Their fields are listed in a field table, so code that looks them up by name finds them.
 * Cloning yields null and visitors are ignored, so neither node suits tests that copy or traverse
 * a scene.
 */
#pragma once

#include "core/abstract/VertexAttributeBase.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/FieldTableNode.h"

namespace core::geometry_test {

// A float vertex attribute with the two fields validation reads by name.
class TestFloatAttribute : public FieldTableNode<TestFloatAttribute, VertexAttributeBase> {
public:
    // floats is the length of the raw list, not a number of vertices: 3 components and 9 floats
    // make 3 vertices. The list is filled with zeros.
    TestFloatAttribute(RootContext* context, int components, size_t floats) : FieldTableNode(context) {
        SetNodeType(61);
        numComponents.GetValue() = components;
        value.GetValue().resize(floats);
        // Built once, on the first construction, and shared by all instances. Being static, it
        // outlives every node that was given its address.
        static FieldTable<TestFloatAttribute> table = [] {
            FieldTable<TestFloatAttribute> t;
            t.SetName("FloatVertexAttribute");
            t.AddEntry(FieldCode::MFFloat, "value", AccessCode::InputOutput, &TestFloatAttribute::value);
            t.AddEntry(FieldCode::SFInt32, "numComponents", AccessCode::InitializeOnly,
                       &TestFloatAttribute::numComponents);
            return t;
        }();
        SetFieldTable(&table);
    }
    // Vertices, as the real node counts them.
    uint64_t GetValueCount() const override {
        const int n = numComponents.GetValue();
        // The range check also prevents a division by zero. An incomplete last vertex is dropped:
        // 7 floats with 3 components count as 2.
        return n >= 1 && n <= 4 ? value.GetValue().size() / static_cast<uint64_t>(n) : 0;
    }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}

    MF<float> value;
    SF<int> numComponents;
};

// A fog coordinate node with its depth list.
class TestFogCoordinate : public FieldTableNode<TestFogCoordinate, NodeBase> {
public:
    TestFogCoordinate(RootContext* context, size_t depths) : FieldTableNode(context) {
        SetNodeType(62);
        // Only the length matters to the tests; the depths themselves are all zero.
        depth.GetValue().resize(depths);
        static FieldTable<TestFogCoordinate> table = [] {
            FieldTable<TestFogCoordinate> t;
            t.SetName("FogCoordinate");
            t.AddEntry(FieldCode::MFFloat, "depth", AccessCode::InputOutput, &TestFogCoordinate::depth);
            return t;
        }();
        // As above, the table is static because the node keeps working with its address after the
        // constructor ends.
        SetFieldTable(&table);
    }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}

    MF<float> depth;
};

} // namespace core::geometry_test
