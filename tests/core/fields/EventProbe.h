#pragma once

#include "core/fields/NodeField.h"
#include "core/routes/Route.h"

namespace core::test {

// A route that only counts the events its field sends; the field owns and deletes it.
class EventProbe : public Route {
public:
    explicit EventProbe(NodeField& field) {
        m_sourceField = &field;
        field.AddRoute(this);
    }
    void Queue() override { ++events; }
    int events = 0;
};

// Attaches a probe to the field and returns it.
inline EventProbe& Probe(NodeField& field) {
    return *new EventProbe(field);
}

} // namespace core::test
