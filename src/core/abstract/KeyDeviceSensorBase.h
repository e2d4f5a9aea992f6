#pragma once

#include "core/abstract/SensorBase.h"
#include "core/fields/SF.h"

#include <cstdint>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the key device sensors: every sensor in its root context's key-sensor list receives every key,
// each one consulting only its own enabled field.
class KeyDeviceSensorBase : public SensorBase {
public:
    explicit KeyDeviceSensorBase(RootContext* rootContext);
    ~KeyDeviceSensorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // Stores and sends enabled; the outputs keep their values.
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &m_enabled; }

    // keyCode is the desktop's virtual-key code (0 to 255); isRepeat tells an automatic repeat of a held key.
    virtual void OnKeyDown(uint8_t keyCode, bool isRepeat) = 0;
    virtual void OnKeyUp(uint8_t keyCode) = 0;
    // One UTF-16 code unit of typed text.
    virtual void OnCharacter(uint16_t code) = 0;

    // Joins the root context's key-sensor list unless the node lies in a prototype declaration.
    void AddToContext();
    void RemoveFromContext();

protected:
    SF<bool> m_enabled{true};
};

// The key input of a world: each call reaches every key sensor of the context, in list order, then those
// of the loaded Inline scenes inside it, depth first.
void DispatchKeyDown(RootContext& context, uint8_t keyCode, bool isRepeat);
void DispatchKeyUp(RootContext& context, uint8_t keyCode);
void DispatchCharacter(RootContext& context, uint16_t code);

} // namespace core
