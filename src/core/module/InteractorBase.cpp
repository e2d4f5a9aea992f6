#include "core/module/InteractorBase.h"

#include "services/Registry.h"

#include <algorithm>

namespace core {

InteractorBase::InteractorBase(Registry* registry) : m_registry(registry) {
    if (m_registry)
        m_registry->GetInteractors().push_back(this);
}

// Leaving the list keeps the per-frame update from reaching a destroyed interactor.
InteractorBase::~InteractorBase() {
    if (!m_registry)
        return;
    std::vector<InteractorBase*>& interactors = m_registry->GetInteractors();
    interactors.erase(std::remove(interactors.begin(), interactors.end(), this), interactors.end());
}

} // namespace core
