/*
 * Turns a fraction into a position by finding the surrounding pair of keys and blending their key
 * values in double precision. The blend happens in the coordinates of the geoSystem; ToScene then
 * makes it geocentric and takes off the GeoOrigin's position before the result is narrowed to
 * float. A delivered fraction drives this through SetFraction and Evaluate, which send
 * geovalue_changed and then value_changed. Changing the geoSystem just raises a flag, and the next
 * ToScene call parses it into the shared m_spec. Until a fraction has arrived, reading
 * value_changed computes a preview from the first key value.
 */
#include "nodes/geo/GeoPositionInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/NodeFieldStore.h"

#include <algorithm>

namespace core {

namespace {

using GeoInterpolator = GeoPositionInterpolator;

// Narrow a position after the origin has been subtracted, not before: near 6,378,137 m from the
// earth's centre neighbouring floats are 0.5 m apart, so small movements would be lost.
Vec3<float> GeoInterpolatorToFloat(const Vec3<double>& v) {
    return Vec3<float>(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

} // namespace

GeoPositionInterpolator::GeoPositionInterpolator(RootContext* rootContext)
    : GeometryNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoPositionInterpolator);
}

// Routes go while the output fields still exist, since the members are destroyed after this body
// has run.
GeoPositionInterpolator::~GeoPositionInterpolator() {
    DeleteOutputRoutes();
}

void GeoPositionInterpolator::BuildFieldTable(FieldTable<GeoPositionInterpolator>& table) {
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("GeoPositionInterpolator");
    table.AddEntry(FieldCode::SFFloat, "set_fraction", AccessCode::InputOnly, &GeoInterpolator::set_fraction,
                   [](GeoInterpolator& node, NodeField* value) { node.SetFraction(value); });
    table.AddEntry(FieldCode::MFFloat, "key", kInOut, &GeoInterpolator::key,
                   [](GeoInterpolator& node, NodeField* value) { node.SetKey(value); });
    table.AddEntry(FieldCode::MFVec3d, "keyValue", kInOut, &GeoInterpolator::keyValue,
                   [](GeoInterpolator& node, NodeField* value) {
                       // When the delivered field is the node's own keyValue there is nothing to
                       // copy, so just its event is sent.
                       if (value != &node.keyValue)
                           StoreDelivered(node.keyValue, value);
                       else
                           node.keyValue.SendEvent();
                   });
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFVec3d, "geovalue_changed", AccessCode::OutputOnly,
                   [](GeoInterpolator& node) -> NodeField* { return &node.geovalue_changed; });
    // Reading goes through ReadValueChanged, so a reader gets a useful position even before a
    // fraction was received.
    table.AddEntry(FieldCode::SFVec3f, "value_changed", AccessCode::OutputOnly,
                   [](GeoInterpolator& node) { return node.ReadValueChanged(); });
    table.AddEntry(FieldCode::SFNode, "geoOrigin", AccessCode::InitializeOnly, &GeoInterpolator::geoOrigin,
                   [](GeoInterpolator& node, NodeField* value) { StoreDeliveredNode(node.geoOrigin, value); });
    table.AddEntry(FieldCode::MFString, "geoSystem", AccessCode::InitializeOnly, &GeoInterpolator::geoSystem,
                   [](GeoInterpolator& node, NodeField* value) { node.SetGeoSystem(value); });
}

// A fraction that StoreDelivered answers with false causes no evaluation and no output events.
void GeoPositionInterpolator::SetFraction(NodeField* value) {
    if (!StoreDelivered(set_fraction, value))
        return;
    // Set before Evaluate sends its events, so a read of value_changed during them returns the
    // sent value instead of the preview.
    m_fractionReceived = true;
    Evaluate(set_fraction.GetValue());
}

// Storing keys does not evaluate again; they take effect with the next fraction.
void GeoPositionInterpolator::SetKey(NodeField* value) {
    StoreDelivered(key, value);
}

void GeoPositionInterpolator::SetGeoSystem(NodeField* value) {
    if (StoreDelivered(geoSystem, value))
        m_geoSystemChanged = true;
}

// The preview is computed again on each read, so it follows later changes to keyValue. With no key
// values the field is returned as it stands.
NodeField* GeoPositionInterpolator::ReadValueChanged() {
    if (!m_fractionReceived && !keyValue.GetValue().empty())
        value_changed.GetValue() = GeoInterpolatorToFloat(ToScene(keyValue.GetValue().front()));
    return &value_changed;
}

Vec3<double> GeoPositionInterpolator::ToScene(const Vec3<double>& geoCoords) {
    RootContext* context = GetRootContext(false);
    BrowserContext* browser = context ? context->GetBrowserContext() : nullptr;
    // Parsing waits until a conversion needs it. The flag starts out true, so the first call also
    // parses the default geoSystem.
    if (m_geoSystemChanged) {
        m_geoSystemChanged = false;
        ParseGeoSystem(browser, geoSystem.GetValue(), m_spec);
    }
    Vec3<double> position = GeoToGeocentric(browser, m_spec, geoCoords);
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        position -= origin->GetGeocentricPosition();
    return position;
}

void GeoPositionInterpolator::Evaluate(float fraction) {
    const std::vector<float>& keys = key.GetValue();
    const std::vector<Vec3<double>>& values = keyValue.GetValue();
    // Surplus keys or surplus values are ignored; indexes below n are valid in both arrays.
    const size_t n = std::min(keys.size(), values.size());
    // Without a complete pair value_changed sends zero and geovalue_changed sends nothing.
    if (n == 0) {
        value_changed.SetValueAndNotify(Vec3<float>(0, 0, 0));
        return;
    }
    Vec3<double> g;
    // Fractions at or before the first key take the first value, and those past the last key take
    // the last, so nothing is extrapolated.
    if (fraction <= keys[0] || n == 1) {
        g = values[0];
    } else if (fraction > keys[n - 1]) {
        g = values[n - 1];
    } else {
        size_t lo = 0;
        size_t hi = n - 1;
        // Halving keeps keys[lo] < fraction <= keys[hi]. With keys 0, 0.5, 1 and fraction 0.75,
        // mid is 1 and lo becomes 1, leaving the pair 0.5 and 1. With keys 0, 0.5, 0.5, 1 a
        // fraction of exactly 0.5 ends at hi = 1, the first of the duplicates.
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (fraction > keys[mid])
                lo = mid;
            else
                hi = mid;
        }
        const float span = keys[hi] - keys[lo];
        // For 0.75 between keys 0.5 and 1 this is 0.25 / 0.5 = 0.5, the midpoint of the two
        // values.
        const float t = span != 0 ? (fraction - keys[lo]) / span : 1.0f;
        const double td = t;
        g = values[hi] * td + values[lo] * (1.0 - td);
    }
    geovalue_changed.SetValueAndNotify(g);
    value_changed.SetValueAndNotify(GeoInterpolatorToFloat(ToScene(g)));
}

} // namespace core
