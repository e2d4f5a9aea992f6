#pragma once

#include "core/abstract/ChaserBase.h"
#include "core/fields/SF.h"
#include "core/module/BrowserContext.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/FollowerNode.h"

#include <cmath>
#include <vector>

namespace core {

class RootContext;

// The overlapping raised-cosine steps every chaser runs. X is the value type of the fields, V the one the
// steps are kept in; T gives the conversion (ToInner), the change of a step (Change), its share at a
// weight (Weighted), how shares and finished changes are combined (AddShare, Fold) and the output.
// The most derived class deletes the output routes in its destructor: the field table reaches the fields as
// a T, which a base's destructor no longer is.
template <class T, class X, class V> class ChaserNode : public FollowerNode<T, ChaserBase> {
public:
    using FollowerNode<T, ChaserBase>::FollowerNode;

    bool Update() override {
        const double now = _Now();
        if (!m_initialized) {
            m_initialized = true;
            m_base = T::ToInner(initialValue.GetValue());
            if (!(initialDestination.GetValue() == initialValue.GetValue()))
                _Push(now, m_base, T::ToInner(initialDestination.GetValue()));
        }
        bool result = false;
        if (m_valueReceived) {
            const X& v = set_value.GetValue();
            m_base = T::ToInner(v);
            if (m_destinationReceived) {
                m_steps.clear();
                if (v == set_destination.GetValue()) {
                    value_changed.SetValueAndNotify(v);
                    result = true;
                } else {
                    _Push(now, m_base, T::ToInner(set_destination.GetValue()));
                }
            } else if (!m_steps.empty()) {
                // The chase starts again from the new value towards the latest destination.
                const V target = m_steps.back().target;
                m_steps.clear();
                _Push(now, m_base, target);
            } else {
                value_changed.SetValueAndNotify(v);
                result = true;
            }
        } else if (m_destinationReceived) {
            const V start = m_steps.empty() ? m_base : m_steps.back().target;
            _Push(now, start, T::ToInner(set_destination.GetValue()));
        }
        m_destinationReceived = false;
        m_valueReceived = false;

        if (m_steps.empty()) {
            if (!this->m_isActive.GetValue())
                return result;
            this->m_isActive.SetValueAndNotify(false);
            return true;
        }
        if (!this->m_isActive.GetValue())
            this->m_isActive.SetValueAndNotify(true);
        const double duration = this->m_duration.GetValue();
        V sum = T::Identity();
        // Newest first: the steps are kept oldest first.
        for (size_t i = m_steps.size(); i-- > 0;) {
            const Step& step = m_steps[i];
            const double age = now - step.time;
            if (duration > age) {
                const auto c = static_cast<float>(std::cos(kSinglePi * age / duration));
                const float w = (1 - c) * 0.5f;
                T::AddShare(sum, T::Weighted(T::Change(step.start, step.target), w));
            } else {
                T::Fold(m_base, T::Change(step.start, step.target));
                m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        value_changed.SetValueAndNotify(T::Output(m_base, sum));
        return true;
    }

    void SetDestination(NodeField* value) {
        if (StoreDelivered(set_destination, value))
            m_destinationReceived = true;
    }
    void SetValue(NodeField* value) {
        if (StoreDelivered(set_value, value))
            m_valueReceived = true;
    }

    size_t GetStepCount() const { return m_steps.size(); }

    // The eight entries of every chaser's table, in their fixed order.
    static void AddChaserEntries(FieldTable<T>& table, const char* name, int valueCode) {
        table.SetName(name);
        table.AddEntry(valueCode, "set_destination", AccessCode::InputOnly, &T::set_destination,
                       [](T& node, NodeField* value) { node.SetDestination(value); });
        table.AddEntry(valueCode, "set_value", AccessCode::InputOnly, &T::set_value,
                       [](T& node, NodeField* value) { node.SetValue(value); });
        table.AddEntry(FieldCode::SFBool, "isActive", AccessCode::OutputOnly,
                       [](T& node) -> NodeField* { return &node.GetIsActiveField(); });
        table.AddEntry(valueCode, "value_changed", AccessCode::OutputOnly, &T::value_changed);
        table.AddEntry(
            FieldCode::SFTime, "duration", AccessCode::InitializeOnly,
            [](T& node) -> NodeField* { return &node.GetDurationField(); },
            [](T& node, NodeField* value) { StoreDelivered(node.GetDurationField(), value); });
        table.AddEntry(valueCode, "initialDestination", AccessCode::InitializeOnly, &T::initialDestination,
                       [](T& node, NodeField* value) { StoreDelivered(node.initialDestination, value); });
        table.AddEntry(valueCode, "initialValue", AccessCode::InitializeOnly, &T::initialValue,
                       [](T& node, NodeField* value) { StoreDelivered(node.initialValue, value); });
        table.AddMetadataEntry();
    }

    SF<X> set_destination;
    SF<X> set_value;
    SF<X> value_changed;
    SF<X> initialDestination;
    SF<X> initialValue;

private:
    // The single-precision pi, as the weights have always been computed with it.
    static constexpr double kSinglePi = 3.1415927410125732;

    struct Step {
        double time;
        V start;
        V target;
    };

    void _Push(double now, const V& start, const V& target) { m_steps.push_back({now, start, target}); }
    double _Now() const {
        const BrowserContext* browser = this->GetBrowserContext();
        return browser ? browser->GetEventTime() : 0;
    }

    std::vector<Step> m_steps;
    V m_base = T::Identity();
    bool m_initialized = false;
    bool m_destinationReceived = false;
    bool m_valueReceived = false;
};

// The operations of the chasers whose values add up component by component.
template <class V> struct LinearChase {
    static V Identity() { return V{}; }
    static const V& ToInner(const V& value) { return value; }
    static V Change(const V& a, const V& b) { return b - a; }
    static V Weighted(const V& change, float w) { return change * w; }
    static void AddShare(V& sum, const V& share) { sum = sum + share; }
    static void Fold(V& base, const V& change) { base = base + change; }
    static V Output(const V& base, const V& sum) { return sum + base; }
};

} // namespace core
