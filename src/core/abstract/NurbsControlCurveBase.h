#pragma once

#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the NURBS control curves.
class NurbsControlCurveBase : public NodeBase {
public:
    explicit NurbsControlCurveBase(RootContext* rootContext);
    ~NurbsControlCurveBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual void SetControlPoint(NodeField* value) = 0;
    virtual NodeField* GetControlPoint() = 0;
};

} // namespace core
