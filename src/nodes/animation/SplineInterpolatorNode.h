/*
 * Evaluates a cubic curve between keyed values, with tangents kept in two cached stages.
 * _PrepareTangents derives one tangent per key from the values and velocities, and _ScaleTangents
 * turns each into an outgoing and an incoming tangent that allow for uneven key spacing. Field
 * setters just mark a stage stale; Evaluate refreshes what is stale, in that order, before it
 * blends. Code that changes key, keyValue, keyVelocity, normalizeVelocity or closed by another way
 * must set the matching flag, or the curve keeps its old tangents.
 */
#pragma once

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace core {

class RootContext;

// The length of a difference of spline values, for velocities normalised to the mean segment.
inline float SplineLength(float v) {
    return std::fabs(v);
}
// Serves the vector types. For a float the plain overload above wins, as a float has no Length().
template <class V> float SplineLength(const V& v) {
    return v.Length();
}

// A cubic Hermite spline through the key values, its tangents rebuilt lazily after the fields they depend
// on change.
template <class T, class V> class SplineInterpolatorNode : public InterpolatorNode<T> {
public:
    using InterpolatorNode<T>::InterpolatorNode;

    void SetKey(NodeField* value) override {
        if (StoreDelivered(this->key, value))
            m_tangentsStale = true;
    }

    // Until a fraction has arrived, a read shows the first key value. It is written straight into
    // the field, without sending an event.
    NodeField* ReadValueChanged() {
        if (!this->m_fractionReceived && !keyValue.IsEmpty())
            value_changed.GetValue() = keyValue.GetValue()[0];
        return &value_changed;
    }

    void Evaluate() {
        // The order matters: preparing tangents also marks the scaling stale, so the second test
        // then rebuilds the scaled sets from the new ones.
        if (m_tangentsStale)
            _PrepareTangents();
        if (m_scalingStale)
            _ScaleTangents();
        const std::vector<V>& p = keyValue.GetValue();
        const size_t m = _UsableKeys();
        // With no usable key there is still an output: a value-initialised V.
        if (m == 0) {
            value_changed.SetValueAndNotify(V{});
            return;
        }
        const KeySegment seg = FindKeySegment(this->key.GetValue(), m, this->set_fraction.GetValue());
        // On a key the stored value goes out exactly, with no rounding from the blend and no use
        // of the tangents.
        if (seg.OnKey()) {
            value_changed.SetValueAndNotify(p[seg.lo]);
            return;
        }
        const float s = seg.t;
        const float s2 = s * s;
        const float s3 = s2 * s;
        // The Hermite weights for the two values and two tangents. At s = 0.5 they are h00 = h01 =
        // 0.5, h10 = 0.125 and h11 = -0.125; at s = 0 h00 alone is 1, and at s = 1 h01 alone is 1,
        // so the curve meets both keys.
        const float h00 = 2 * s3 - 3 * s2 + 1;
        const float h01 = 3 * s2 - 2 * s3;
        const float h10 = s3 - 2 * s2 + s;
        const float h11 = s3 - s2;
        value_changed.SetValueAndNotify(p[seg.lo] * h00 + p[seg.hi] * h01 + m_outTangents[seg.lo] * h10 +
                                        m_inTangents[seg.hi] * h11);
    }

    // The entries of every spline interpolator's table, in their fixed order.
    static void AddSplineEntries(FieldTable<T>& table, const char* name, int keyValueCode, int valueCode) {
        table.SetName(name);
        table.AddEntry(
            FieldCode::SFFloat, "set_fraction", AccessCode::InputOnly,
            [](T& node) -> NodeField* { return node.GetFraction(); },
            [](T& node, NodeField* value) { node.SetFraction(value); });
        // closed affects how the end tangents are scaled, not the tangents themselves, so the
        // cheaper stage alone is marked.
        table.AddEntry(FieldCode::SFBool, "closed", AccessCode::InputOutput, &T::closed,
                       [](T& node, NodeField* value) {
                           if (StoreDelivered(node.closed, value))
                               node.m_scalingStale = true;
                       });
        table.AddEntry(
            FieldCode::MFFloat, "key", AccessCode::InputOutput,
            [](T& node) -> NodeField* { return node.GetKey(); },
            [](T& node, NodeField* value) { node.SetKey(value); });
        table.AddEntry(keyValueCode, "keyValue", AccessCode::InputOutput, &T::keyValue,
                       [](T& node, NodeField* value) { node._StoreShape(node.keyValue, value); });
        table.AddEntry(keyValueCode, "keyVelocity", AccessCode::InputOutput, &T::keyVelocity,
                       [](T& node, NodeField* value) { node._StoreShape(node.keyVelocity, value); });
        table.AddEntry(FieldCode::SFBool, "normalizeVelocity", AccessCode::InputOutput, &T::normalizeVelocity,
                       [](T& node, NodeField* value) { node._StoreShape(node.normalizeVelocity, value); });
        table.AddEntry(valueCode, "value_changed", AccessCode::OutputOnly,
                       [](T& node) -> NodeField* { return node.ReadValueChanged(); });
        table.AddMetadataEntry();
    }

    SF<bool> closed;
    MF<V> keyValue;
    MF<V> keyVelocity;
    SF<bool> normalizeVelocity;
    SF<V> value_changed;

private:
    template <class F> void _StoreShape(F& field, NodeField* value) {
        if (StoreDelivered(field, value))
            m_tangentsStale = true;
    }

    // Counts the keys that have a value; a surplus in either list is ignored.
    size_t _UsableKeys() const { return std::min(this->key.GetValue().size(), keyValue.GetValue().size()); }

    void _PrepareTangents() {
        // Cleared before the early return, so a list too short for tangents is not retried until a
        // field changes.
        m_tangentsStale = false;
        m_scalingStale = true;
        const size_t m = _UsableKeys();
        if (m < 2)
            return;
        const std::vector<V>& p = keyValue.GetValue();
        const std::vector<V>& velocity = keyVelocity.GetValue();
        m_tangents.assign(m, V{});
        // Too few velocities for one per key: inner tangents are half the difference between the
        // neighbours. Values 0, 2, 6, 0 give 3 at index 1. Exactly two velocities set the ends;
        // otherwise both ends share the difference taken across the join, here (2 - 6) / 2 = -2.
        if (velocity.size() < m) {
            for (size_t i = 1; i + 1 < m; ++i)
                m_tangents[i] = (p[i + 1] - p[i - 1]) * 0.5f;
            if (velocity.size() == 2) {
                m_tangents[0] = velocity[0];
                m_tangents[m - 1] = velocity[1];
            } else {
                m_tangents[0] = m_tangents[m - 1] = (p[1] - p[m - 2]) * 0.5f;
            }
            return;
        }
        if (!normalizeVelocity.GetValue()) {
            std::copy_n(velocity.begin(), m, m_tangents.begin());
            return;
        }
        // Keeps each velocity's direction but gives it the mean segment length. Values 0, 2, 6
        // have segments 2 and 4, mean 3, so a velocity of -8 becomes -3.
        float total = 0;
        for (size_t i = 0; i + 1 < m; ++i)
            total += SplineLength(p[i + 1] - p[i]);
        const float mean = total / static_cast<float>(m - 1);
        for (size_t i = 0; i < m; ++i) {
            const float length = SplineLength(velocity[i]);
            // A zero velocity has no direction to give the mean length to.
            m_tangents[i] = length > 0 ? velocity[i] * (mean / length) : V{};
        }
    }

    // 2 * part / whole, or 0 where equal keys leave no interval to scale by: such a tangent would
    // otherwise carry a non-finite value into value_changed.
    static float _Scale(float part, float whole) { return whole != 0 ? 2 * part / whole : 0.0f; }

    void _ScaleTangents() {
        m_scalingStale = false;
        const size_t m = _UsableKeys();
        if (m < 2 || m_tangents.size() < m)
            return;
        const std::vector<float>& k = this->key.GetValue();
        m_outTangents.assign(m, V{});
        m_inTangents.assign(m, V{});
        // Scales by the neighbouring intervals so that speed stays continuous across uneven keys.
        // For keys 0, 0.25, 1 the middle tangent is scaled by 0.5 going out and 1.5 coming in;
        // even spacing gives 1 for both.
        for (size_t i = 1; i + 1 < m; ++i) {
            const float d = k[i + 1] - k[i - 1];
            m_outTangents[i] = m_tangents[i] * _Scale(k[i] - k[i - 1], d);
            m_inTangents[i] = m_tangents[i] * _Scale(k[i + 1] - k[i], d);
        }
        if (closed.GetValue()) {
            // Joins the ends by treating key as a cycle of length 1. Keys 0, 0.25, 0.5, 1 give d =
            // 1.25 - 0.5 = 0.75, so the first outgoing tangent is scaled by 2 * 0.5 / 0.75, about
            // 1.33.
            const float d = (k[1] + 1.0f) - k[m - 2];
            m_outTangents[0] = m_tangents[0] * _Scale((k[0] + 1.0f) - k[m - 2], d);
            m_inTangents[0] = m_tangents[0] * _Scale(k[1] - k[0], d);
            m_outTangents[m - 1] = m_tangents[m - 1] * _Scale(k[m - 1] - k[m - 2], d);
            m_inTangents[m - 1] = m_tangents[m - 1] * _Scale((k[1] + 1.0f) - k[m - 1], d);
        } else if (keyVelocity.GetCount() == 2) {
            // Two given velocities apply to the ends unscaled. Without them an open curve keeps
            // the zero end tangents assigned above.
            m_outTangents[0] = m_tangents[0];
            m_inTangents[m - 1] = m_tangents[m - 1];
        }
    }

    // Both flags start true so that the first Evaluate builds the tangents.
    bool m_tangentsStale = true;
    bool m_scalingStale = true;
    std::vector<V> m_tangents;
    std::vector<V> m_outTangents;
    std::vector<V> m_inTangents;
};

} // namespace core
