#pragma once

#include <cstdint>
#include <string>

namespace core {

class BrowserContext;

// The nodes that expanding prototypes may create during one load: nested prototypes multiply their
// bodies, and a few lines of text could otherwise ask for more nodes than memory holds. A load opens a
// budget (a load inside another shares the outer one); an expansion outside any load has one of its own.
// Copying an instance's node defaults counts as well: defaults that hold instances of other prototypes
// are copied whole into every instance, so a chain of them costs the square of its length. Past the limit
// ("config/loading/maxPrototypeNodes") instances stay without a body and node fields without their
// default, and the first refusal is named once.
class ProtoExpansionBudget {
public:
    explicit ProtoExpansionBudget(BrowserContext* browser);
    ~ProtoExpansionBudget();
    ProtoExpansionBudget(const ProtoExpansionBudget&) = delete;
    ProtoExpansionBudget& operator=(const ProtoExpansionBudget&) = delete;

    // The limit the setting gives (kDefaultLimit without it).
    static uint64_t Limit(const BrowserContext* browser);
    // Far above the prototype nodes of any real world.
    static constexpr uint64_t kDefaultLimit = 1000000;

    // What an expansion builds.
    enum class Part { Body, NodeDefaults };

    // One instance's body or node defaults being built, for as long as the object lives; Allowed() is
    // false past the limit.
    class Expansion {
    public:
        Expansion(BrowserContext* browser, const std::string& protoName, Part part = Part::Body);
        ~Expansion();
        Expansion(const Expansion&) = delete;
        Expansion& operator=(const Expansion&) = delete;
        bool Allowed() const { return m_allowed; }

    private:
        ProtoExpansionBudget* m_own = nullptr;
        bool m_allowed = false;
        bool m_outermost = false;
    };

    // What a budget holds; open to this file's helpers only.
    struct State;

private:
    State* m_state = nullptr;
    bool m_opened = false;
};

} // namespace core
