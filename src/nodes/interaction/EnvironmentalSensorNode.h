/*
 * Supplies one small function template per shared sensor field, so that a node's table builder can
 * call them in whatever order its table needs. Writable fields and outputs go through different
 * helpers, and the accessors come from the sensor base classes.
 */
#pragma once

#include "core/abstract/EnvironmentalSensorBase.h"
#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

// The entries the proximity, visibility and transform sensors share; each table puts them in its own order.
template <class T> void AddEnvironmentalEnabledEntry(FieldTable<T>& table) {
    // The lambdas call the node's own GetEnabled and SetEnabled, so a class with special enabling
    // behaviour keeps it when the field is written through the table.
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetEnabled(); },
        [](T& node, NodeField* value) { node.SetEnabled(value); });
}

template <class T> void AddEnvironmentalCenterEntry(FieldTable<T>& table) {
    AddStoredEntry(table, FieldCode::SFVec3f, "center", AccessCode::InputOutput,
                   &EnvironmentalSensorBase::GetCenterField);
}

template <class T> void AddEnvironmentalSizeEntry(FieldTable<T>& table) {
    AddStoredEntry(table, FieldCode::SFVec3f, "size", AccessCode::InputOutput,
                   &EnvironmentalSensorBase::GetSizeField);
}

template <class T> void AddEnterTimeEntry(FieldTable<T>& table) {
    // Outputs are registered with a getter and no setter.
    AddOutputEntry(table, FieldCode::SFTime, "enterTime", &EnvironmentalSensorBase::GetEnterTimeField);
}

template <class T> void AddExitTimeEntry(FieldTable<T>& table) {
    AddOutputEntry(table, FieldCode::SFTime, "exitTime", &EnvironmentalSensorBase::GetExitTimeField);
}

template <class T> void AddIsActiveEntry(FieldTable<T>& table) {
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
}

} // namespace core
