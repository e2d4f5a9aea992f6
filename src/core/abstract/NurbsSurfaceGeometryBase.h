#pragma once

#include "core/abstract/ParametricGeometryBase.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the NURBS surfaces. The fields live in the concrete classes; the field tables reach them
// through these accessors.
class NurbsSurfaceGeometryBase : public ParametricGeometryBase {
public:
    explicit NurbsSurfaceGeometryBase(RootContext* rootContext);
    ~NurbsSurfaceGeometryBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual void SetControlPoint(NodeField* value) = 0;
    virtual NodeField* GetControlPoint() = 0;
    virtual void SetTexCoord(NodeField* value) = 0;
    virtual NodeField* GetTexCoord() = 0;
    virtual void SetUTessellation(NodeField* value) = 0;
    virtual NodeField* GetUTessellation() = 0;
    virtual void SetVTessellation(NodeField* value) = 0;
    virtual NodeField* GetVTessellation() = 0;
    virtual void SetWeight(NodeField* value) = 0;
    virtual NodeField* GetWeight() = 0;
    virtual void SetSolid(NodeField* value) = 0;
    virtual NodeField* GetSolid() = 0;
    virtual void SetUClosed(NodeField* value) = 0;
    virtual NodeField* GetUClosed() = 0;
    virtual void SetUDimension(NodeField* value) = 0;
    virtual NodeField* GetUDimension() = 0;
    virtual void SetUKnot(NodeField* value) = 0;
    virtual NodeField* GetUKnot() = 0;
    virtual void SetUOrder(NodeField* value) = 0;
    virtual NodeField* GetUOrder() = 0;
    virtual void SetVClosed(NodeField* value) = 0;
    virtual NodeField* GetVClosed() = 0;
    virtual void SetVDimension(NodeField* value) = 0;
    virtual NodeField* GetVDimension() = 0;
    virtual void SetVKnot(NodeField* value) = 0;
    virtual NodeField* GetVKnot() = 0;
    virtual void SetVOrder(NodeField* value) = 0;
    virtual NodeField* GetVOrder() = 0;
};

} // namespace core
