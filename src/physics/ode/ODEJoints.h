#pragma once

#include <memory>

namespace core {

class Registry;
class RigidJointBase;
struct ODEWorld;

// Builds the joint's simulated counterpart in the world when it has none, re-attaches it when a body field
// changed, re-applies the parameters marked since the last frame and sends the outputs its forceOutput
// selects.
void PrepareJoint(RigidJointBase& joint, const std::shared_ptr<ODEWorld>& world, Registry* registry);

} // namespace core
