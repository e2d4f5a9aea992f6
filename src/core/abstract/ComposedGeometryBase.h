#pragma once

#include "core/abstract/GeometryBase.h"

#include <cstdint>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the composed geometries. The fields live in the concrete classes; the field tables reach them
// through these accessors.
class ComposedGeometryBase : public GeometryBase {
public:
    explicit ComposedGeometryBase(RootContext* rootContext);
    ~ComposedGeometryBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual void SetAttrib(NodeField* value) = 0;
    virtual NodeField* GetAttrib() = 0;
    virtual void SetColor(NodeField* value) = 0;
    virtual NodeField* GetColor() = 0;
    virtual void SetCoord(NodeField* value) = 0;
    virtual NodeField* GetCoord() = 0;
    virtual void SetFogCoord(NodeField* value) = 0;
    virtual NodeField* GetFogCoord() = 0;
    virtual void SetNormal(NodeField* value) = 0;
    virtual NodeField* GetNormal() = 0;
    virtual void SetTexCoord(NodeField* value) = 0;
    virtual NodeField* GetTexCoord() = 0;
    virtual void SetCcw(NodeField* value) = 0;
    virtual NodeField* GetCcw() = 0;
    virtual void SetColorPerVertex(NodeField* value) = 0;
    virtual NodeField* GetColorPerVertex() = 0;
    virtual void SetNormalPerVertex(NodeField* value) = 0;
    virtual NodeField* GetNormalPerVertex() = 0;
    virtual void SetSolid(NodeField* value) = 0;
    virtual NodeField* GetSolid() = 0;

    // Faces (or triangles, quads) found by the last validation; checks per-face colours and normals.
    uint32_t GetFaceCount() const { return m_faceCount; }
    void SetFaceCount(uint32_t count) { m_faceCount = count; }

private:
    uint32_t m_faceCount = 0;
};

} // namespace core
