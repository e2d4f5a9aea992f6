#include "nodes/particles/ParticleNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/particles/BoundedPhysicsModel.h"
#include "nodes/particles/ConeEmitter.h"
#include "nodes/particles/ExplosionEmitter.h"
#include "nodes/particles/ForcePhysicsModel.h"
#include "nodes/particles/ParticleSystem.h"
#include "nodes/particles/PointEmitter.h"
#include "nodes/particles/PolylineEmitter.h"
#include "nodes/particles/SurfaceEmitter.h"
#include "nodes/particles/VolumeEmitter.h"
#include "nodes/particles/WindPhysicsModel.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddParticleNodeClasses(NodeFactoryList& list) {
    list.Add<ParticleSystem>(NodeTypeParticleSystem);
    list.Add<ConeEmitter>(NodeTypeConeEmitter);
    list.Add<ExplosionEmitter>(NodeTypeExplosionEmitter);
    list.Add<PointEmitter>(NodeTypePointEmitter);
    list.Add<PolylineEmitter>(NodeTypePolylineEmitter);
    list.Add<SurfaceEmitter>(NodeTypeSurfaceEmitter);
    list.Add<VolumeEmitter>(NodeTypeVolumeEmitter);
    list.Add<BoundedPhysicsModel>(NodeTypeBoundedPhysicsModel);
    list.Add<ForcePhysicsModel>(NodeTypeForcePhysicsModel);
    list.Add<WindPhysicsModel>(NodeTypeWindPhysicsModel);
}

} // namespace core
