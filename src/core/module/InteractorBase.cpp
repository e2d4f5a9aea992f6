#include "core/module/InteractorBase.h"

#include "core/module/BrowserContext.h"

namespace core {

InteractorBase::InteractorBase(BrowserContext* browser) : m_browser(browser) {
    if (m_browser)
        m_browser->AddInteractor(this);
}

// Leaving the list keeps the per-frame update from reaching a destroyed interactor.
InteractorBase::~InteractorBase() {
    if (m_browser)
        m_browser->RemoveInteractor(this);
}

} // namespace core
