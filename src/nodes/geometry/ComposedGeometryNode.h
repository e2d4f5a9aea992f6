/*
 * Gives composed geometry nodes their common fields, setters and field table entries, so that a
 * concrete set adds only what is its own. A value enters through a table entry, is stored by its
 * setter, and on success marks one input of the render cache. Edits inside an attached property
 * node arrive through OnChildChanged and end in the same marks. The cache is installed from
 * outside but owned here, and until there is one the setters just store.
 */
#pragma once

#include "core/abstract/ComposedGeometryBase.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/geometry/ChildChangeFlags.h"
#include "nodes/geometry/GeometryNode.h"
#include "nodes/geometry/NodeFieldStore.h"
#include "render/caches/GeometryRenderFlags.h"

#include <memory>

namespace core {

class NodeField;
class RootContext;

// The ten fields every composed geometry has, their input handlers and the render cache
// with its flag block. Each handler stores and announces; a field that a cache reads
// also marks that input stale, and `coord` marks the box stale.
template <class T> class ComposedGeometryNode : public GeometryNode<T, ComposedGeometryBase> {
public:
    using Flag = GeometryRenderFlags::Flag;

    explicit ComposedGeometryNode(RootContext* rootContext)
        : GeometryNode<T, ComposedGeometryBase>(rootContext) {}

    void SetAttrib(NodeField* value) override {
        // A store that reports false leaves the cache alone, so a rejected delivery costs no
        // re-read. The other node setters follow the same pattern.
        if (StoreNodes(attrib, value))
            MarkCache(&GeometryRenderFlags::attribChanged);
    }
    // The getters hand out the live member, not a copy. Writing through the pointer bypasses the
    // setter and its marks.
    NodeField* GetAttrib() override { return &attrib; }
    void SetColor(NodeField* value) override {
        if (StoreNode(color, value))
            MarkCache(&GeometryRenderFlags::colorChanged);
    }
    NodeField* GetColor() override { return &color; }
    void SetCoord(NodeField* value) override {
        if (!StoreNode(coord, value))
            return;
        // The explicit this is required because MarkChanged comes from a base that depends on T;
        // an unqualified call would not be looked up there.
        this->MarkChanged();
        MarkCache(&GeometryRenderFlags::coordChanged);
    }
    NodeField* GetCoord() override { return &coord; }
    void SetFogCoord(NodeField* value) override {
        if (StoreNode(fogCoord, value))
            MarkCache(&GeometryRenderFlags::fogCoordChanged);
    }
    NodeField* GetFogCoord() override { return &fogCoord; }
    void SetNormal(NodeField* value) override {
        if (StoreNode(normal, value))
            MarkCache(&GeometryRenderFlags::normalChanged);
    }
    NodeField* GetNormal() override { return &normal; }
    void SetTexCoord(NodeField* value) override {
        if (StoreNode(texCoord, value))
            MarkCache(&GeometryRenderFlags::texCoordChanged);
    }
    NodeField* GetTexCoord() override { return &texCoord; }
    // Read at every draw.
    void SetCcw(NodeField* value) override { StoreDelivered(ccw, value); }
    NodeField* GetCcw() override { return &ccw; }
    void SetColorPerVertex(NodeField* value) override {
        // The flag changes how colours are assigned, not the colours themselves, yet the cached
        // colour input depends on both and must be read again.
        if (StoreDelivered(colorPerVertex, value))
            MarkCache(&GeometryRenderFlags::colorChanged);
    }
    NodeField* GetColorPerVertex() override { return &colorPerVertex; }
    void SetNormalPerVertex(NodeField* value) override {
        // Normals work the same way: switching between per vertex and per face makes the cached
        // normal input stale.
        if (StoreDelivered(normalPerVertex, value))
            MarkCache(&GeometryRenderFlags::normalChanged);
    }
    NodeField* GetNormalPerVertex() override { return &normalPerVertex; }
    // Read at every draw.
    void SetSolid(NodeField* value) override { StoreDelivered(solid, value); }
    NodeField* GetSolid() override { return &solid; }

    // A changed property node names its kind of data; the cache re-reads that input.
    void OnChildChanged(uint16_t kind, uint16_t) override {
        // Kinds without a row come back null and are ignored, so an unrelated child change causes
        // no re-read.
        if (Flag flag = ChildChangeFlags::ForGeometry(kind))
            MarkCache(flag);
    }

    // The pointer is borrowed and null while no cache is installed; it dangles once SetRenderCache
    // replaces the cache.
    GeometryRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    // Takes ownership and destroys the previous cache; passing null just drops it.
    void SetRenderCache(std::unique_ptr<GeometryRenderFlags> cache) { m_renderCache = std::move(cache); }

    MFNodeDataType<44> attrib{this};
    SFNodeDataType<10> color{this};
    SFNodeDataType<12> coord{this};
    SFNodeDataType<17> fogCoord{this};
    SFNodeDataType<28> normal{this};
    SFNodeDataType<39> texCoord{this};
    SF<bool> ccw{true};
    SF<bool> colorPerVertex{true};
    SF<bool> normalPerVertex{true};
    SF<bool> solid{true};

    // Table entries shared by the composed sets, in the order their tables list them.
    static void AddPropertyNodeEntries(FieldTable<T>& table) {
        using C = ComposedGeometryBase;
        // The entries name the virtual accessors of ComposedGeometryBase, so a call through them
        // reaches the overrides in this template or in a class derived from it.
        table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &C::GetColor, &C::SetColor);
        table.AddEntry(FieldCode::SFNode, "coord", AccessCode::InputOutput, &C::GetCoord, &C::SetCoord);
        table.AddEntry(FieldCode::SFNode, "normal", AccessCode::InputOutput, &C::GetNormal, &C::SetNormal);
        table.AddEntry(FieldCode::SFNode, "texCoord", AccessCode::InputOutput, &C::GetTexCoord,
                       &C::SetTexCoord);
    }
    // The groups are separate functions, so a set with fields of its own can add entries between
    // them. BuildPlainSetTable shows the full sequence without any.
    static void AddCcwAndColorPerVertexEntries(FieldTable<T>& table) {
        using C = ComposedGeometryBase;
        table.AddEntry(FieldCode::SFBool, "ccw", AccessCode::InitializeOnly, &C::GetCcw, &C::SetCcw);
        table.AddEntry(FieldCode::SFBool, "colorPerVertex", AccessCode::InitializeOnly, &C::GetColorPerVertex,
                       &C::SetColorPerVertex);
    }
    static void AddNormalPerVertexAndSolidEntries(FieldTable<T>& table) {
        using C = ComposedGeometryBase;
        table.AddEntry(FieldCode::SFBool, "normalPerVertex", AccessCode::InitializeOnly,
                       &C::GetNormalPerVertex, &C::SetNormalPerVertex);
        table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &C::GetSolid, &C::SetSolid);
    }
    static void AddTrailingEntries(FieldTable<T>& table) {
        using C = ComposedGeometryBase;
        table.AddMetadataEntry();
        table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &C::GetAttrib, &C::SetAttrib);
        table.AddEntry(FieldCode::SFNode, "fogCoord", AccessCode::InputOutput, &C::GetFogCoord,
                       &C::SetFogCoord);
    }
    // The table of a set whose only own fields come after the shared ones.
    static void BuildPlainSetTable(FieldTable<T>& table, const char* name) {
        table.SetName(name);
        AddPropertyNodeEntries(table);
        AddCcwAndColorPerVertexEntries(table);
        AddNormalPerVertexAndSolidEntries(table);
        AddTrailingEntries(table);
    }

protected:
    // Without a cache there is nothing to make stale, so the mark is dropped and not remembered
    // for a cache installed later.
    void MarkCache(Flag flag) {
        if (m_renderCache)
            m_renderCache->Mark(flag);
    }

    static bool StoreNode(SFGenericNode& field, const NodeField* value) {
        return StoreDeliveredNode(field, value);
    }
    static bool StoreNodes(MFGenericNode& field, const NodeField* value) {
        return StoreDeliveredNodes(field, value);
    }

private:
    // Declared after the fields, so it is destroyed before them and they still exist while the
    // cache is torn down.
    std::unique_ptr<GeometryRenderFlags> m_renderCache;
};

} // namespace core
