/*
 * Defines the arithmetic of a chaser whose values are axis-angle rotations but whose sums are
 * quaternion products. Changes are weighted, gathered into a product and finally applied to a base
 * rotation.
 */
#pragma once

#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/ChaserNode.h"

namespace core {

class RootContext;

// Chases its destination with a rotation over a fixed time, each step a slerp eased in and out.
class OrientationChaser : public ChaserNode<OrientationChaser, Rotation4<float>, Quaternion<float>> {
public:
    explicit OrientationChaser(RootContext* rootContext);
    ~OrientationChaser() override;

    static void BuildFieldTable(FieldTable<OrientationChaser>& table);

    static Quaternion<float> Identity() { return {}; }
    static Quaternion<float> ToInner(const Rotation4<float>& value) { return Quaternion<float>(value); }
    static Quaternion<float> Change(const Quaternion<float>& a, const Quaternion<float>& b);
    static Quaternion<float> Weighted(const Quaternion<float>& change, float w);
    // Quaternion products do not commute: adding s1 and then s2 to the identity gives s2 * s1, so
    // the order of calls matters.
    static void AddShare(Quaternion<float>& product, const Quaternion<float>& share) {
        product = share * product;
    }
    // Folding Change(a, b) into a base equal to a moves that base to b.
    static void Fold(Quaternion<float>& base, const Quaternion<float>& change) { base *= change; }
    static Rotation4<float> Output(const Quaternion<float>& base, const Quaternion<float>& product);
};

} // namespace core
