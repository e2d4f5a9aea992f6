#pragma once

#include "core/abstract/ParticleEmitterBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/particles/ParticleNode.h"

#include <string_view>

namespace core {

class RootContext;

// Emits from random points on the faces of a surface, along the normal of the face's triangle.
class SurfaceEmitter : public ParticleNode<SurfaceEmitter, ParticleEmitterBase> {
public:
    explicit SurfaceEmitter(RootContext* rootContext);
    ~SurfaceEmitter() override;

    static void BuildFieldTable(FieldTable<SurfaceEmitter>& table);
    // "coords" is an older name of the coordinate node.
    uint16_t GetFieldIndex(std::string_view name) const override;
    void Emit(Vec3<float>& position, Vec3<float>& direction) override;

    SF<int> set_coordinate{0};
    SFNodeDataType<12> coord{this};
    MF<int> coordIndex{std::vector<int>{-1}};

};

} // namespace core
