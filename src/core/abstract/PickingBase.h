#pragma once

#include "core/abstract/IncomingValue.h"
#include "core/abstract/SensorBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"

#include <string>
#include <vector>

namespace core {

class RootContext;

// Base of the pick sensors.
class PickingBase : public SensorBase {
public:
    explicit PickingBase(RootContext* rootContext);
    ~PickingBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // Stores and sends every value, an unchanged one included.
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &m_enabled; }

    MFString& GetObjectTypeField() { return m_objectType; }
    const MFString& GetObjectTypeField() const { return m_objectType; }
    SFNodeDataType<20>& GetPickingGeometryField() { return m_pickingGeometry; }
    const SFNodeDataType<20>& GetPickingGeometryField() const { return m_pickingGeometry; }
    MFNodeDataType<1>& GetPickTargetField() { return m_pickTarget; }
    const MFNodeDataType<1>& GetPickTargetField() const { return m_pickTarget; }
    MFGenericNode& GetPickedGeometryField() { return m_pickedGeometry; }
    const MFGenericNode& GetPickedGeometryField() const { return m_pickedGeometry; }
    SF<std::string>& GetIntersectionTypeField() { return m_intersectionType; }
    const SF<std::string>& GetIntersectionTypeField() const { return m_intersectionType; }
    SF<std::string>& GetSortOrderField() { return m_sortOrder; }
    const SF<std::string>& GetSortOrderField() const { return m_sortOrder; }

protected:
    MFString m_objectType;
    SFNodeDataType<20> m_pickingGeometry;
    MFNodeDataType<1> m_pickTarget;
    MFNodeDataType<NodeCategoryGeometry> m_pickedGeometry;
    SF<std::string> m_intersectionType;
    SF<std::string> m_sortOrder;
    SF<bool> m_enabled;
};

} // namespace core
