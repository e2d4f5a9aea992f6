#include "core/proto/ProtoExpansionBudget.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"

namespace core {

struct ProtoExpansionBudget::State {
    BrowserContext* browser = nullptr;
    uint64_t limit = 0;
    // Nodes the finished outermost expansions created, and the thread's node count when the one
    // running began.
    uint64_t used = 0;
    uint64_t runningSince = 0;
    int depth = 0;
    bool told = false;
};

namespace {
thread_local ProtoExpansionBudget::State* t_budget = nullptr;
} // namespace

ProtoExpansionBudget::ProtoExpansionBudget(BrowserContext* browser) {
    if (t_budget)
        return;
    m_state = new State;
    m_state->browser = browser;
    m_state->limit = Limit(browser);
    t_budget = m_state;
    m_opened = true;
}

ProtoExpansionBudget::~ProtoExpansionBudget() {
    if (!m_opened)
        return;
    t_budget = nullptr;
    delete m_state;
}

uint64_t ProtoExpansionBudget::Limit(const BrowserContext* browser) {
    int limit = 0;
    if (browser && browser->GetSetting("config/loading/maxPrototypeNodes", limit) && limit > 0)
        return static_cast<uint64_t>(limit);
    return kDefaultLimit;
}

ProtoExpansionBudget::Expansion::Expansion(BrowserContext* browser, const std::string& protoName, Part part) {
    if (!t_budget)
        m_own = new ProtoExpansionBudget(browser);
    State& budget = *t_budget;
    const uint64_t now = NodeBase::CreatedOnThisThread();
    const uint64_t used = budget.used + (budget.depth > 0 ? now - budget.runningSince : 0);
    if (used >= budget.limit) {
        if (!budget.told && budget.browser) {
            budget.told = true;
            const std::string refused = part == Part::Body ? "PROTO " + protoName + " was not expanded, nor any after it"
                                                           : "The node defaults of PROTO " + protoName +
                                                                 " were not copied, nor any after them";
            budget.browser->LogWarning(refused + ": the prototypes of this load made " + std::to_string(used) +
                                       " nodes, the most allowed (config/loading/maxPrototypeNodes); later instances "
                                       "get no body and no node defaults");
        }
        return;
    }
    m_allowed = true;
    m_outermost = budget.depth == 0;
    if (m_outermost)
        budget.runningSince = now;
    ++budget.depth;
}

ProtoExpansionBudget::Expansion::~Expansion() {
    if (m_allowed) {
        State& budget = *t_budget;
        --budget.depth;
        if (m_outermost)
            budget.used += NodeBase::CreatedOnThisThread() - budget.runningSince;
    }
    delete m_own;
}

} // namespace core
