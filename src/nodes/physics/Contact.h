#pragma once

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/physics/PhysicsNode.h"

namespace core {

class RootContext;

// One contact point found by the collision pass, with the surface parameters the simulation uses for it.
class Contact : public PhysicsNode<Contact, NodeBase> {
public:
    explicit Contact(RootContext* rootContext);
    ~Contact() override;

    static void BuildFieldTable(FieldTable<Contact>& table);
    // Whether a route leaves or reaches one of the node's fields.
    bool HasRoutes() const;

    MFString appliedParameters{std::string("BOUNCE")};
    SFNodeDataType<33> body1{this};
    SFNodeDataType<33> body2{this};
    SF<float> bounce{0.0f};
    SF<float> depth{0.0f};
    SF<Vec3<float>> contactNormal{Vec3<float>(0, 1, 0)};
    SF<Vec2<float>> frictionCoefficients;
    SF<Vec3<float>> frictionDirection{Vec3<float>(0, 1, 0)};
    SFNodeDataType<8> geometry1{this};
    SFNodeDataType<8> geometry2{this};
    SF<float> minBounceSpeed{0.0f};
    SF<Vec3<float>> position;
    SF<Vec2<float>> slipCoefficients;
    SF<Vec2<float>> surfaceSpeed;
    SF<float> softnessErrorCorrection{0.8f};
    SF<float> softnessConstantForceMix{0.0001f};
};

} // namespace core
