#pragma once

#include "core/abstract/InterpolatorBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/util/PrefetchAhead.h"
#include "nodes/animation/AnimationNode.h"
#include "nodes/animation/KeySegment.h"

#include <algorithm>
#include <vector>

namespace core {

class RootContext;

// The size up to which an interpolator's values are asked for whole before its key search.
inline constexpr size_t kPrefetchWholeValues = 128;

// The fraction and key fields every interpolator shares. Each set_fraction is echoed and then evaluated
// at once by T::Evaluate; changing key or keyValue evaluates nothing.
template <class T> class InterpolatorNode : public AnimationNode<T, InterpolatorBase> {
public:
    explicit InterpolatorNode(RootContext* rootContext) : AnimationNode<T, InterpolatorBase>(rootContext) {}

    void SetFraction(NodeField* value) override {
        const auto* incoming = IncomingValue<SF<float>>(value);
        if (!incoming)
            return;
        set_fraction.SetValueAndNotify(incoming->GetValue());
        m_fractionReceived = true;
        static_cast<T*>(this)->Evaluate();
    }
    NodeField* GetFraction() override { return &set_fraction; }
    void SetKey(NodeField* value) override { StoreDelivered(key, value); }
    NodeField* GetKey() override { return &key; }

    bool HasReceivedFraction() const { return m_fractionReceived; }

    SF<float> set_fraction;
    MF<float> key;

protected:
    // For the destructor of the most derived class T (never a template base: the field table reaches the
    // fields as a T, which a base's destructor no longer is): the routes go while the fields still live,
    // and the lookup fills in nothing on the way out.
    void DeleteRoutesBeforeFields() {
        m_fractionReceived = true;
        this->DeleteOutputRoutes();
    }

    bool m_fractionReceived = false;
};

// An interpolator whose key values are single values of type V, blended by T::Blend.
template <class T, class V> class SingleValueInterpolator : public InterpolatorNode<T> {
public:
    using InterpolatorNode<T>::InterpolatorNode;

    // Before the first fraction a read shows the first key value, so a script sees the start pose.
    NodeField* ReadValueChanged() {
        if (!this->m_fractionReceived && !keyValue.GetValue().empty())
            value_changed.GetValue() = keyValue.GetValue()[0];
        return &value_changed;
    }

    void Evaluate() {
        const std::vector<V>& values = keyValue.GetValue();
        const size_t n = std::min(values.size(), this->key.GetValue().size());
        if (n == 0) {
            if constexpr (T::kZeroWhenEmpty)
                value_changed.SetValueAndNotify(V{});
            return;
        }
        // A short list of values is asked for before the key search, so that both wait for memory together.
        if (n * sizeof(V) <= kPrefetchWholeValues)
            PrefetchLines(values.data(), n * sizeof(V));
        const KeySegment s = FindKeySegment(this->key.GetValue(), n, this->set_fraction.GetValue());
        if (s.OnKey())
            value_changed.SetValueAndNotify(values[s.lo]);
        else
            value_changed.SetValueAndNotify(T::Blend(values[s.lo], values[s.hi], s.t));
    }

    MF<V> keyValue;
    SF<V> value_changed;
};

// An interpolator whose keys each hold a group of values (count(keyValue) / count(key) of them), blended
// value by value by T::Blend.
template <class T, class V> class GroupInterpolator : public InterpolatorNode<T> {
public:
    using InterpolatorNode<T>::InterpolatorNode;

    size_t GetGroupSize() const {
        const size_t keys = this->key.GetValue().size();
        return keys ? keyValue.GetValue().size() / keys : 0;
    }

    // Before the first fraction a read fills in the first group, one value and event at a time.
    NodeField* ReadValueChanged() {
        if (this->m_fractionReceived || keyValue.GetValue().empty() || this->key.GetValue().empty())
            return &value_changed;
        value_changed.GetValue().clear();
        const size_t g = GetGroupSize();
        for (size_t j = 0; j < g; ++j)
            value_changed.Append(keyValue.GetValue()[j]);
        return &value_changed;
    }

    void Evaluate() {
        const std::vector<V>& values = keyValue.GetValue();
        const size_t n = std::min(values.size(), this->key.GetValue().size());
        if (n == 0)
            return;
        const size_t g = GetGroupSize();
        const KeySegment s = FindKeySegment(this->key.GetValue(), n, this->set_fraction.GetValue());
        std::vector<V>& out = value_changed.GetValue();
        out.resize(g);
        for (size_t j = 0; j < g; ++j) {
            const V& a = values[s.lo * g + j];
            out[j] = s.OnKey() ? a : T::Blend(a, values[s.hi * g + j], s.t);
        }
        value_changed.SendEvent();
    }

    MF<V> keyValue;
    MF<V> value_changed;
};

// The five entries of every interpolator's table, in their fixed order.
template <class T>
void AddInterpolatorEntries(FieldTable<T>& table, const char* name, int keyValueCode, int valueCode) {
    table.SetName(name);
    table.AddEntry(
        FieldCode::SFFloat, "set_fraction", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return node.GetFraction(); },
        [](T& node, NodeField* value) { node.SetFraction(value); });
    table.AddEntry(
        FieldCode::MFFloat, "key", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetKey(); },
        [](T& node, NodeField* value) { node.SetKey(value); });
    table.LastEntryTakesOwnValue();
    table.AddEntry(
        keyValueCode, "keyValue", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.keyValue; },
        [](T& node, NodeField* value) { StoreDelivered(node.keyValue, value); });
    table.LastEntryTakesOwnValue();
    table.AddEntry(valueCode, "value_changed", AccessCode::OutputOnly,
                   [](T& node) -> NodeField* { return node.ReadValueChanged(); });
    table.AddMetadataEntry();
}

} // namespace core
