/*
 * Each fraction received is echoed, passed through the easing curve and sent on at once as the
 * modified fraction. The curve is chosen by the pair of keys around the fraction: it speeds up
 * quadratically, runs at constant speed, then slows down quadratically. Storing new keys or ease
 * values sends no modified fraction by itself; they take effect with the next fraction.
 */
#include "nodes/animation/EaseInEaseOut.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/animation/KeySegment.h"

#include <algorithm>
#include <vector>

namespace core {

EaseInEaseOut::EaseInEaseOut(RootContext* rootContext) : AnimationNode(rootContext) {
    SetNodeType(NodeTypeEaseInEaseOut);
}

EaseInEaseOut::~EaseInEaseOut() {
    DeleteOutputRoutes();
}

void EaseInEaseOut::BuildFieldTable(FieldTable<EaseInEaseOut>& table) {
    using T = EaseInEaseOut;
    table.SetName("EaseInEaseOut");
    table.AddEntry(FieldCode::SFFloat, "set_fraction", AccessCode::InputOnly, &T::set_fraction,
                   [](T& node, NodeField* value) { node.SetFraction(value); });
    table.AddEntry(FieldCode::MFFloat, "key", AccessCode::InputOutput, &T::key,
                   [](T& node, NodeField* value) { StoreDelivered(node.key, value); });
    table.AddEntry(FieldCode::MFVec2f, "easeInEaseOut", AccessCode::InputOutput, &T::easeInEaseOut,
                   [](T& node, NodeField* value) { StoreDelivered(node.easeInEaseOut, value); });
    table.AddEntry(FieldCode::SFFloat, "modifiedFraction_changed", AccessCode::OutputOnly,
                   &T::modifiedFraction_changed);
    table.AddMetadataEntry();
}

void EaseInEaseOut::SetFraction(NodeField* value) {
    const auto* incoming = IncomingValue<SF<float>>(value);
    if (!incoming)
        return;
    set_fraction.SetValueAndNotify(incoming->GetValue());
    modifiedFraction_changed.SetValueAndNotify(Ease(incoming->GetValue()));
}

float EaseInEaseOut::Ease(float f) const {
    const std::vector<float>& keys = key.GetValue();
    const std::vector<Vec2<float>>& eases = easeInEaseOut.GetValue();
    // Keys and ease pairs may differ in number; only those with a partner count, and with none the
    // fraction passes through unchanged.
    const size_t n = std::min(keys.size(), eases.size());
    if (n == 0)
        return f;
    float start;
    float end;
    float o;
    float i;
    if (f <= keys[0]) {
        start = 0;
        end = keys[0];
        o = 0;
        i = eases[0].x;
    } else if (f > keys[n - 1]) {
        start = keys[n - 1];
        end = 1;
        o = eases[n - 1].y;
        i = 0;
    } else {
        // Reached only with f above the first key and not above the last. The span leaves lo with
        // that key's y and enters hi with that key's x.
        const KeySegment s = FindKeySegment(keys, n, f);
        start = keys[s.lo];
        end = keys[s.hi];
        o = eases[s.lo].y;
        i = eases[s.hi].x;
    }
    // A span of no length, or an eased fraction outside 0..1 in the spans added before the first and after
    // the last key, would divide by zero; the curve is held at its ends there instead.
    if (!(end > start))
        return f > start ? 1.0f : 0.0f;
    const float sum = o + i;
    if (sum <= 0)
        return (f - start) / (end - start);
    const float u = std::clamp((f - start) / (end - start), 0.0f, 1.0f);
    // Overlapping ease parts are shrunk in proportion to fill the span exactly: o = 0.9 and i =
    // 0.6 become 0.6 and 0.4.
    if (sum > 1) {
        o /= sum;
        i /= sum;
    }
    // m is half the constant speed of the middle part, chosen so that the three pieces meet and
    // end at 1. With o = i = 0.25, m is 2/3, and both formulas give 1/6 at u = 0.25 and 5/6 at u =
    // 0.75.
    const float m = 1 / (2 - o - i);
    if (u < o)
        return (m / o) * u * u;
    // With i at 0 the limit is 1, which the clamped u does not exceed, so the division by i below
    // is not reached.
    if (static_cast<double>(u) <= 1.0 - static_cast<double>(i))
        return m * (2 * u - o);
    return 1 - m * (1 - u) * (1 - u) / i;
}

} // namespace core
