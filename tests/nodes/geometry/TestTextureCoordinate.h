#pragma once

#include "core/abstract/TextureCoordinateBase.h"

#include <cstdint>
#include <vector>

namespace core::geometry_test {

// A texture-coordinate node that reports given point counts, one per coordinate set
// (-1 for a generator).
class TestTextureCoordinate : public TextureCoordinateBase {
public:
    TestTextureCoordinate(RootContext* context, std::vector<int64_t> counts)
        : TextureCoordinateBase(context), m_counts(std::move(counts)) {
        SetNodeType(204);
    }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    void AppendPointCounts(std::vector<int64_t>& counts) const override {
        counts.insert(counts.end(), m_counts.begin(), m_counts.end());
    }

private:
    std::vector<int64_t> m_counts;
};

// A node that answers only a type number, for fields whose category asks for it.
class TypedTestNode : public NodeBase {
public:
    TypedTestNode(RootContext* context, uint16_t type) : NodeBase(context) { SetNodeType(type); }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
};

} // namespace core::geometry_test
