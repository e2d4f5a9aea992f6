#pragma once

#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"
#include "core/routes/Route.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// Records, in order, the names of the fields that sent events. Each watched field owns its probe.
class EventLog {
public:
    void Watch(core::NodeField& field, std::string name) { new Probe(field, std::move(name), m_events); }

    // Watches a field by name, recorded as "<name>.<field>".
    void Watch(core::NodeBase& node, std::string_view field, const std::string& name) {
        if (core::NodeField* watched = node.GetField(node.GetFieldIndex(field)))
            Watch(*watched, name + "." + std::string(field));
    }

    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    class Probe : public core::Route {
    public:
        Probe(core::NodeField& field, std::string name, std::vector<std::string>& events)
            : m_name(std::move(name)), m_events(events) {
            m_sourceField = &field;
            field.AddRoute(this);
        }
        void Queue() override { m_events.push_back(m_name); }

    private:
        std::string m_name;
        std::vector<std::string>& m_events;
    };

    std::vector<std::string> m_events;
};

} // namespace testsupport
