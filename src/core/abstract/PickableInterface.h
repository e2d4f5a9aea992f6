#pragma once

#include "core/fields/MFString.h"
#include "core/fields/SF.h"

#include <string>
#include <vector>

namespace core {

// The interface of the nodes that pick sensors may test.
class PickableInterface {
public:
    PickableInterface();
    PickableInterface(const PickableInterface&) = delete;
    PickableInterface& operator=(const PickableInterface&) = delete;
    virtual ~PickableInterface();

    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;

    MFString& GetObjectTypeField() { return m_objectType; }
    const MFString& GetObjectTypeField() const { return m_objectType; }
    SF<bool>& GetPickableField() { return m_pickable; }
    const SF<bool>& GetPickableField() const { return m_pickable; }

protected:
    MFString m_objectType;
    SF<bool> m_pickable;
};

} // namespace core
