#include "core/abstract/KeyDeviceSensorBase.h"

#include "core/abstract/IncomingValue.h"
#include "core/scene/NodeList.h"
#include "core/scene/RootContext.h"

namespace core {

KeyDeviceSensorBase::KeyDeviceSensorBase(RootContext* rootContext) : SensorBase(rootContext) {}

KeyDeviceSensorBase::~KeyDeviceSensorBase() = default;

void KeyDeviceSensorBase::GetTypes(std::vector<int>& types) const {
    SensorBase::GetTypes(types);
    types.push_back(24);
}

bool KeyDeviceSensorBase::IsOfType(int code) const {
    return code == 24 || SensorBase::IsOfType(code);
}

void KeyDeviceSensorBase::SetEnabled(NodeField* value) {
    if (const auto* incoming = IncomingValue<SF<bool>>(value))
        m_enabled.SetValueAndNotify(incoming->GetValue());
}

void KeyDeviceSensorBase::AddToContext() {
    if (IsInProtoDefinition())
        return;
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::KeySensorList, this);
}

void KeyDeviceSensorBase::RemoveFromContext() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::KeySensorList, this);
}

namespace {

template <class Call> void ForEachKeySensor(RootContext& context, const Call& call) {
    context.GetFrameList(RootContext::KeySensorList).ForEach([&](NodeBase* node) {
        call(*static_cast<KeyDeviceSensorBase*>(node));
    });
    // A copy: a key may unload an Inline scene through a route.
    const std::vector<RootContext*> children = context.GetChildContexts();
    for (RootContext* child : children)
        ForEachKeySensor(*child, call);
}

} // namespace

void DispatchKeyDown(RootContext& context, uint8_t keyCode, bool isRepeat) {
    ForEachKeySensor(context, [&](KeyDeviceSensorBase& sensor) { sensor.OnKeyDown(keyCode, isRepeat); });
}

void DispatchKeyUp(RootContext& context, uint8_t keyCode) {
    ForEachKeySensor(context, [&](KeyDeviceSensorBase& sensor) { sensor.OnKeyUp(keyCode); });
}

void DispatchCharacter(RootContext& context, uint16_t code) {
    ForEachKeySensor(context, [&](KeyDeviceSensorBase& sensor) { sensor.OnCharacter(code); });
}

} // namespace core
