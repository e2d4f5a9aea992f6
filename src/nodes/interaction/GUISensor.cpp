/*
 * Puts the sensor at its root context's disposal and describes its fields to the field table.
 * Construction registers and queues the sensor, and each enabled value that is stored queues it
 * once more. An in field keeps and sends on what arrives; nothing here copies it to the out field
 * of the same type, so the two directions stay independent.
 */
#include "nodes/interaction/GUISensor.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"

namespace core {

namespace {

// An input kept in its own field and sent again from there, so that its listeners see what arrived.
template <class F>
void AddGuiInput(FieldTable<GUISensor>& table, int typeCode, const char* name, F GUISensor::*field,
                 int access = AccessCode::InputOnly) {
    // The member pointer is captured by value, so the setter stays usable after this helper has
    // returned. The same pointer names the field to expose and the field to store into, which
    // keeps the two from drifting apart.
    table.AddEntry(typeCode, name, access, field,
                   [field](GUISensor& node, NodeField* value) { StoreSameType(node.*field, value); });
}

} // namespace

// The root context's queue holds each sensor once, so however often enabled arrives it stays bounded.
GUISensor::GUISensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeGUISensor);
    // A null context is accepted: the sensor then joins neither list.
    if (rootContext) {
        rootContext->AddGUISensor(this);
        rootContext->QueueGUISensor(this);
    }
}

GUISensor::~GUISensor() {
    // The constructor handed the context a raw pointer to this object, so the context has to drop
    // it before the object is gone.
    if (RootContext* context = GetRootContext(false))
        context->RemoveGUISensor(this);
    // Runs in the destructor body because the field members are destroyed only after the body
    // ends.
    DeleteOutputRoutes();
}

void GUISensor::BuildFieldTable(FieldTable<GUISensor>& table) {
    using T = GUISensor;
    table.SetName("GUISensor");
    // The type code and the member are given separately, so the compiler doesn't check that they
    // match. Keep them in step by hand: SFInt32 goes with SF<int>, SFTime with SF<double>.
    AddGuiInput(table, FieldCode::SFBool, "inSFBool", &T::inSFBool);
    AddGuiInput(table, FieldCode::SFColor, "inSFColor", &T::inSFColor);
    AddGuiInput(table, FieldCode::MFColor, "inMFColor", &T::inMFColor);
    AddGuiInput(table, FieldCode::SFFloat, "inSFFloat", &T::inSFFloat);
    AddGuiInput(table, FieldCode::MFFloat, "inMFFloat", &T::inMFFloat);
    AddGuiInput(table, FieldCode::SFInt32, "inSFInt32", &T::inSFInt32);
    AddGuiInput(table, FieldCode::MFInt32, "inMFInt32", &T::inMFInt32);
    AddGuiInput(table, FieldCode::SFRotation, "inSFRotation", &T::inSFRotation);
    AddGuiInput(table, FieldCode::MFRotation, "inMFRotation", &T::inMFRotation);
    AddGuiInput(table, FieldCode::SFString, "inSFString", &T::inSFString);
    AddGuiInput(table, FieldCode::MFString, "inMFString", &T::inMFString);
    AddGuiInput(table, FieldCode::SFTime, "inSFTime", &T::inSFTime);
    AddGuiInput(table, FieldCode::SFVec2f, "inSFVec2f", &T::inSFVec2f);
    AddGuiInput(table, FieldCode::MFVec2f, "inMFVec2f", &T::inMFVec2f);
    AddGuiInput(table, FieldCode::SFVec3f, "inSFVec3f", &T::inSFVec3f);
    AddGuiInput(table, FieldCode::MFVec3f, "inMFVec3f", &T::inMFVec3f);
    // These four use the same storing setter but override the helper's default access, which would
    // make them InputOnly. Until a value is stored they read "NONE", -1, an empty string and
    // "SFFloat".
    AddGuiInput(table, FieldCode::SFString, "guiIdString", &T::guiIdString, AccessCode::InitializeOnly);
    AddGuiInput(table, FieldCode::SFInt32, "guiId", &T::guiId, AccessCode::InitializeOnly);
    AddGuiInput(table, FieldCode::SFString, "info", &T::info, AccessCode::InitializeOnly);
    AddGuiInput(table, FieldCode::SFString, "eventType", &T::eventType, AccessCode::InitializeOnly);
    // Needs its own setter instead of the helper's, since storing enabled must also queue the
    // sensor.
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &T::enabled,
                   [](T& node, NodeField* value) { node.SetEnabled(value); });
    // The outputs are registered without a setter; whoever produces a value writes the public
    // member directly.
    table.AddEntry(FieldCode::SFBool, "outSFBool", AccessCode::OutputOnly, &T::outSFBool);
    table.AddEntry(FieldCode::SFColor, "outSFColor", AccessCode::OutputOnly, &T::outSFColor);
    table.AddEntry(FieldCode::MFColor, "outMFColor", AccessCode::OutputOnly, &T::outMFColor);
    table.AddEntry(FieldCode::SFFloat, "outSFFloat", AccessCode::OutputOnly, &T::outSFFloat);
    table.AddEntry(FieldCode::MFFloat, "outMFFloat", AccessCode::OutputOnly, &T::outMFFloat);
    table.AddEntry(FieldCode::SFInt32, "outSFInt32", AccessCode::OutputOnly, &T::outSFInt32);
    table.AddEntry(FieldCode::MFInt32, "outMFInt32", AccessCode::OutputOnly, &T::outMFInt32);
    table.AddEntry(FieldCode::SFRotation, "outSFRotation", AccessCode::OutputOnly, &T::outSFRotation);
    table.AddEntry(FieldCode::MFRotation, "outMFRotation", AccessCode::OutputOnly, &T::outMFRotation);
    table.AddEntry(FieldCode::SFString, "outSFString", AccessCode::OutputOnly, &T::outSFString);
    table.AddEntry(FieldCode::MFString, "outMFString", AccessCode::OutputOnly, &T::outMFString);
    table.AddEntry(FieldCode::SFTime, "outSFTime", AccessCode::OutputOnly, &T::outSFTime);
    table.AddEntry(FieldCode::SFVec2f, "outSFVec2f", AccessCode::OutputOnly, &T::outSFVec2f);
    table.AddEntry(FieldCode::MFVec2f, "outMFVec2f", AccessCode::OutputOnly, &T::outMFVec2f);
    table.AddEntry(FieldCode::SFVec3f, "outSFVec3f", AccessCode::OutputOnly, &T::outSFVec3f);
    table.AddEntry(FieldCode::MFVec3f, "outMFVec3f", AccessCode::OutputOnly, &T::outMFVec3f);
}

void GUISensor::SetEnabled(NodeField* value) {
    // When the store reports false, the queue is left as it is.
    if (!StoreDelivered(enabled, value))
        return;
    // The stored value isn't looked at: switching off queues the sensor just as switching on does,
    // so a reader of the queue has to check enabled itself.
    if (RootContext* context = GetRootContext(false))
        context->QueueGUISensor(this);
}

} // namespace core
