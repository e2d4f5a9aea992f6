#pragma once

#include "core/fields/MFString.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"

#include <string>
#include <vector>

namespace core {

class RootContext;

// Base of the rigid body joints.
class RigidJointBase : public NodeBase {
public:
    explicit RigidJointBase(RootContext* rootContext);
    ~RigidJointBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    SFNodeDataType<33>& GetBody1Field() { return m_body1; }
    const SFNodeDataType<33>& GetBody1Field() const { return m_body1; }
    SFNodeDataType<33>& GetBody2Field() { return m_body2; }
    const SFNodeDataType<33>& GetBody2Field() const { return m_body2; }
    MFString& GetForceOutputField() { return m_forceOutput; }
    const MFString& GetForceOutputField() const { return m_forceOutput; }

protected:
    SFNodeDataType<33> m_body1;
    SFNodeDataType<33> m_body2;
    MFString m_forceOutput;
};

} // namespace core
