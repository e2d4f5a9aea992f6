#include "core/abstract/ParticleEmitterBase.h"

namespace core {

ParticleEmitterBase::ParticleEmitterBase(RootContext* rootContext)
    : NodeBase(rootContext), m_variation(0.25f) {}

ParticleEmitterBase::~ParticleEmitterBase() = default;

void ParticleEmitterBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(38);
}

bool ParticleEmitterBase::IsOfType(int code) const {
    return code == 38 || NodeBase::IsOfType(code);
}

} // namespace core
