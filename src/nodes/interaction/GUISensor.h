#pragma once

#include "core/abstract/SensorBase.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

#include <string>

namespace core {

class NodeField;
class RootContext;

// Stands for a user-interface element outside the scene: one input field per value type, through which
// the scene hands a value over, and one output per type for a value coming back. The sensor keeps itself
// on its root context's two GUI-sensor lists, which an embedding application may read.
class GUISensor : public InteractionNode<GUISensor, SensorBase> {
public:
    explicit GUISensor(RootContext* rootContext);
    ~GUISensor() override;

    static void BuildFieldTable(FieldTable<GUISensor>& table);

    // Stores and sends enabled, and queues the sensor again.
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &enabled; }

    SF<bool> inSFBool;
    SF<Color3<float>> inSFColor;
    MF<Color3<float>> inMFColor;
    SF<float> inSFFloat;
    MF<float> inMFFloat;
    SF<int> inSFInt32;
    MF<int> inMFInt32;
    SF<Rotation4<float>> inSFRotation;
    MF<Rotation4<float>> inMFRotation;
    SF<std::string> inSFString;
    MFString inMFString;
    SF<double> inSFTime;
    SF<Vec2<float>> inSFVec2f;
    MF<Vec2<float>> inMFVec2f;
    SF<Vec3<float>> inSFVec3f;
    MF<Vec3<float>> inMFVec3f;
    SF<std::string> guiIdString{std::string("NONE")};
    SF<int> guiId{-1};
    SF<std::string> info;
    SF<std::string> eventType{std::string("SFFloat")};
    SF<bool> enabled{true};
    SF<bool> outSFBool;
    SF<Color3<float>> outSFColor;
    MF<Color3<float>> outMFColor;
    SF<float> outSFFloat;
    MF<float> outMFFloat;
    SF<int> outSFInt32;
    MF<int> outMFInt32;
    SF<Rotation4<float>> outSFRotation;
    MF<Rotation4<float>> outMFRotation;
    SF<std::string> outSFString;
    MFString outMFString;
    SF<double> outSFTime;
    SF<Vec2<float>> outSFVec2f;
    MF<Vec2<float>> outMFVec2f;
    SF<Vec3<float>> outSFVec3f;
    MF<Vec3<float>> outMFVec3f;
};

} // namespace core
