#pragma once

#include "core/abstract/DamperBase.h"
#include "core/fields/SF.h"
#include "core/module/BrowserContext.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/FollowerNode.h"

#include <cmath>
#include <vector>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// The chain of exponential filters every damper runs. F is the class of the value fields; T gives the
// stage type (Stage), its conversions (ToStage, FromStage), the move of one stage toward another
// (Approach) and the tolerance test (Within); array dampers also fit their stages to the destination
// (FitStages).
// The most derived class deletes the output routes in its destructor: the field table reaches the fields as
// a T, which a base's destructor no longer is.
template <class T, class F, class Stage> class DamperNode : public FollowerNode<T, DamperBase> {
public:
    explicit DamperNode(RootContext* rootContext) : FollowerNode<T, DamperBase>(rootContext) {
        m_lastStep = _Now();
        _ResetStages();
    }

    void SetOrder(NodeField* value) override {
        const auto* incoming = IncomingValue<SF<int>>(value);
        // An order below 1 would leave no stage to send.
        if (!incoming || incoming->GetValue() < 1)
            return;
        order.SetValueAndNotify(incoming->GetValue());
        _ResetStages();
    }
    NodeField* GetOrder() override { return &order; }

    void SetDestination(F& field, NodeField* value) {
        if (!_Store(field, value))
            return;
        m_destination = T::ToStage(field.GetValue());
        m_pending = true;
    }
    void SetValue(F& field, NodeField* value) {
        if (!_Store(field, value))
            return;
        m_value = T::ToStage(field.GetValue());
        _ResetStages();
    }
    void SetTau(NodeField* value) {
        const auto* incoming = IncomingValue<SF<double>>(value);
        // A time constant of 0 or below has no meaning and would divide by zero.
        if (incoming && incoming->GetValue() > 0)
            this->m_tau.SetValueAndNotify(incoming->GetValue());
    }

    bool Update() override {
        if (!this->m_isActive.GetValue() && !m_pending)
            return false;
        m_pending = false;
        float tol = this->m_tolerance.GetValue();
        if (tol < 0)
            tol = 0.001f;
        const double now = _Now();
        const double tau = this->m_tau.GetValue();
        const auto c = static_cast<float>(tau > 0 ? std::exp((m_lastStep - now) / tau) : 0.0);
        T::FitStages(m_stages, m_destination);
        T::Approach(m_stages[0], m_destination, c);
        for (size_t i = 1; i < m_stages.size(); ++i)
            T::Approach(m_stages[i], m_stages[i - 1], c);
        m_lastStep = now;
        const Stage& out = m_stages.back();
        value_changed.SetValueAndNotify(T::FromStage(out));
        const bool within = T::Within(m_destination, out, tol);
        if (within == this->m_isActive.GetValue())
            this->m_isActive.SetValueAndNotify(!within);
        return true;
    }

    // A copy starts from its initial fields, which it received without their handlers.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override {
        auto* copy = static_cast<T*>(FollowerNode<T, DamperBase>::Clone(parentField, target));
        copy->m_value = T::ToStage(copy->initialValue.GetValue());
        copy->m_destination = T::ToStage(copy->initialDestination.GetValue());
        copy->m_pending = !(copy->initialValue.GetValue() == copy->initialDestination.GetValue());
        copy->_ResetStages();
        return copy;
    }

    const std::vector<Stage>& GetStages() const { return m_stages; }

    // The entries every damper's table holds, in their fixed order.
    static void AddDamperEntries(FieldTable<T>& table, const char* name, int valueCode) {
        table.SetName(name);
        table.AddEntry(valueCode, "set_destination", AccessCode::InputOnly, &T::set_destination,
                       [](T& node, NodeField* value) { node.SetDestination(node.set_destination, value); });
        table.AddEntry(valueCode, "set_value", AccessCode::InputOnly, &T::set_value,
                       [](T& node, NodeField* value) { node.SetValue(node.set_value, value); });
        table.AddEntry(
            FieldCode::SFTime, "tau", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.GetTauField(); },
            [](T& node, NodeField* value) { node.SetTau(value); });
        table.AddEntry(
            FieldCode::SFFloat, "tolerance", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.GetToleranceField(); },
            [](T& node, NodeField* value) { StoreDelivered(node.GetToleranceField(), value); });
        table.AddEntry(FieldCode::SFBool, "isActive", AccessCode::OutputOnly,
                       [](T& node) -> NodeField* { return &node.GetIsActiveField(); });
        table.AddEntry(valueCode, "value_changed", AccessCode::OutputOnly, &T::value_changed);
        table.AddEntry(
            valueCode, "initialDestination", AccessCode::InitializeOnly, &T::initialDestination,
            [](T& node, NodeField* value) { node.SetDestination(node.initialDestination, value); });
        table.AddEntry(valueCode, "initialValue", AccessCode::InitializeOnly, &T::initialValue,
                       [](T& node, NodeField* value) { node.SetValue(node.initialValue, value); });
        table.AddEntry(
            FieldCode::SFInt32, "order", AccessCode::InitializeOnly,
            [](T& node) -> NodeField* { return node.GetOrder(); },
            [](T& node, NodeField* value) { node.SetOrder(value); });
        table.AddMetadataEntry();
    }

    F set_destination;
    F set_value;
    F value_changed;
    F initialDestination;
    F initialValue;
    SF<int> order{1};

private:
    bool _Store(F& field, NodeField* value) {
        const F* delivered = DeliveredAs<F>(value);
        if (!delivered)
            return false;
        field.Assign(*delivered, nullptr);
        field.SendEvent();
        return true;
    }
    void _ResetStages() {
        const int count = order.GetValue();
        m_stages.assign(count > 0 ? static_cast<size_t>(count) : 1, m_value);
    }
    double _Now() const {
        const BrowserContext* browser = this->GetBrowserContext();
        return browser ? browser->GetEventTime() : 0;
    }

    bool m_pending = false;
    Stage m_value{};
    Stage m_destination{};
    double m_lastStep = 0;
    std::vector<Stage> m_stages;
};

// The per-component move of the vector-like stages: from the target toward the stage's previous value.
template <class V> void ApproachLinearly(V& stage, const V& toward, float c) {
    stage = toward + (stage - toward) * c;
}

// Brings every stage of an array damper to the destination's length, padding with zero elements.
template <class V>
void FitArrayStages(std::vector<std::vector<V>>& stages, const std::vector<V>& destination) {
    if (stages.empty() || stages[0].size() == destination.size())
        return;
    for (std::vector<V>& stage : stages)
        stage.resize(destination.size());
}

} // namespace core
