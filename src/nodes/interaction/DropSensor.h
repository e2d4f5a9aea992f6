#pragma once

#include "core/abstract/SensorBase.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Reports files dropped from the desktop onto the geometry of its grouping parent: where they landed and
// their full local paths. Disabled until a scene enables it.
class DropSensor : public InteractionNode<DropSensor, SensorBase> {
public:
    explicit DropSensor(RootContext* rootContext);
    ~DropSensor() override;

    static void BuildFieldTable(FieldTable<DropSensor>& table);

    // Registration with the grouping parent, whether the sensor is enabled or not.
    bool AddParent(NodeField* field) override;
    bool RemoveParent(NodeField* field) override;
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &enabled; }

    // The hit in the sensor's coordinates and the dropped paths, whole, in the order the desktop gave them.
    void Drop(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal, const Vec2<float>& hitTexCoord,
              const std::vector<std::string>& paths);

    SF<bool> enabled{false};
    SF<Vec3<float>> hitNormal;
    SF<Vec3<float>> hitPoint;
    SF<Vec2<float>> hitTexCoord;
    SF<double> dropTime;
    MFURL url;
};

} // namespace core
