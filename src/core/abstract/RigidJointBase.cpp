#include "core/abstract/RigidJointBase.h"

namespace core {

RigidJointBase::RigidJointBase(RootContext* rootContext)
    : NodeBase(rootContext), m_body1(this), m_body2(this) {
    m_forceOutput.Append("NONE");
}

RigidJointBase::~RigidJointBase() = default;

void RigidJointBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(46);
}

bool RigidJointBase::IsOfType(int code) const {
    return code == 46 || NodeBase::IsOfType(code);
}

} // namespace core
