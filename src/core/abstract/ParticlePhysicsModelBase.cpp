#include "core/abstract/ParticlePhysicsModelBase.h"

namespace core {

ParticlePhysicsModelBase::ParticlePhysicsModelBase(RootContext* rootContext)
    : NodeBase(rootContext), m_enabled(true) {}

ParticlePhysicsModelBase::~ParticlePhysicsModelBase() = default;

void ParticlePhysicsModelBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(39);
}

bool ParticlePhysicsModelBase::IsOfType(int code) const {
    return code == 39 || NodeBase::IsOfType(code);
}

} // namespace core
