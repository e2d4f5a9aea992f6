/*
 * Keeps an index into keyValue and sends the value found there. The next and previous events move
 * the index by one and wrap round, while set_fraction looks it up in key; all three share m_index,
 * so a step after a lookup goes on from the place found. Each path stores the incoming event
 * first, leaves without output if the event is not accepted or there is nothing to index, and
 * brings the index into range before _Send.
 */
#pragma once

#include "core/abstract/SequencerBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/AnimationNode.h"

#include <algorithm>
#include <cstdint>

namespace core {

class RootContext;

// The stepping and lookup both sequencers share over their keyValue list of V.
// The most derived class deletes the output routes in its destructor: the field table reaches the fields as
// a T, which a base's destructor no longer is.
template <class T, class V> class SequencerNode : public AnimationNode<T, SequencerBase> {
public:
    explicit SequencerNode(RootContext* rootContext) : AnimationNode<T, SequencerBase>(rootContext) {}

    void Next(NodeField* value) override {
        if (!StoreDelivered(this->m_next, value))
            return;
        const uint64_t count = keyValue.GetCount();
        if (count == 0)
            return;
        // Wraps to the first value after the last: with 3 values, index 2 goes to 0. An index
        // stranded past a shortened list also goes to 0.
        m_index = m_index + 1 < count ? m_index + 1 : 0;
        _Send();
    }

    void Previous(NodeField* value) override {
        if (!StoreDelivered(this->m_previous, value))
            return;
        const uint64_t count = keyValue.GetCount();
        if (count == 0)
            return;
        // An index left beyond the end by a shorter keyValue steps back from the end.
        m_index = m_index == 0 || m_index > count ? count - 1 : m_index - 1;
        _Send();
    }

    void SetFraction(NodeField* value) override {
        if (!StoreDelivered(this->m_setFraction, value))
            return;
        const std::vector<float>& keys = this->m_key.GetValue();
        // Keys without a value, and values without a key, take no part in the lookup.
        const uint64_t n = std::min<uint64_t>(keys.size(), keyValue.GetCount());
        if (n == 0)
            return;
        const float f = this->m_setFraction.GetValue();
        uint64_t lo = 0;
        uint64_t hi = n - 1;
        if (keys[0] >= f || n == 1) {
            lo = 0;
        } else if (f > keys[hi]) {
            lo = hi;
        } else {
            // Halves the range while keeping keys[lo] <= f <= keys[hi], which needs keys in
            // ascending order. With keys 0, 0.5, 1 and f = 0.7, mid is 1 and lo becomes 1, so
            // index 1 holds until the next key.
            while (hi - lo > 1) {
                const uint64_t mid = (lo + hi) / 2;
                if (f < keys[mid])
                    hi = mid;
                else
                    lo = mid;
            }
        }
        // The search moves hi only to keys above f, so this picks the last key when f lands
        // exactly on it; f = 1 in the keys above gives index 2.
        m_index = f == keys[hi] ? hi : lo;
        _Send();
    }

    uint64_t GetIndex() const { return m_index; }

    // The fields of both sequencers' tables, in their fixed order.
    static void AddSequencerEntries(FieldTable<T>& table, const char* name, int keyValueCode, int valueCode) {
        table.SetName(name);
        table.AddEntry(
            FieldCode::SFBool, "next", AccessCode::InputOnly,
            [](T& node) -> NodeField* { return &node.GetNextField(); },
            [](T& node, NodeField* value) { node.Next(value); });
        table.AddEntry(
            FieldCode::SFBool, "previous", AccessCode::InputOnly,
            [](T& node) -> NodeField* { return &node.GetPreviousField(); },
            [](T& node, NodeField* value) { node.Previous(value); });
        table.AddEntry(
            FieldCode::SFFloat, "set_fraction", AccessCode::InputOnly,
            [](T& node) -> NodeField* { return &node.GetSetFractionField(); },
            [](T& node, NodeField* value) { node.SetFraction(value); });
        table.AddEntry(
            FieldCode::MFFloat, "key", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.GetKeyField(); },
            [](T& node, NodeField* value) { StoreDelivered(node.GetKeyField(), value); });
        table.AddEntry(
            keyValueCode, "keyValue", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return &node.keyValue; },
            [](T& node, NodeField* value) { node.SetKeyValue(value); });
        table.AddEntry(valueCode, "value_changed", AccessCode::OutputOnly,
                       [](T& node) -> NodeField* { return &node.value_changed; });
        table.AddMetadataEntry();
    }

    // Replaces the list and announces it, but leaves m_index alone and sends no value_changed; the
    // next step or lookup brings the index back into range.
    void SetKeyValue(NodeField* value) {
        if (const auto* delivered = DeliveredAs<MF<V>>(value)) {
            keyValue.Assign(*delivered, nullptr);
            keyValue.SendEvent();
        }
    }

    MF<V> keyValue;
    SF<V> value_changed;

private:
    // T must provide ValueAt(index). Callers make sure that m_index is below the keyValue count
    // first.
    void _Send() { value_changed.SetValueAndNotify(static_cast<const T&>(*this).ValueAt(m_index)); }

    uint64_t m_index = 0;
};

} // namespace core
