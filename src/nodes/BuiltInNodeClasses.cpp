/*
 * Builds a single list of node factories by passing it through the registration call of one node
 * folder after another. Each call gets the list by reference and adds to what the earlier ones
 * left, and the finished list is returned by value, so the caller owns it.
 */
#include "nodes/BuiltInNodeClasses.h"

#include "nodes/appearance/AppearanceNodeClasses.h"
#include "nodes/appearance/CubeMapAndVolumeTextureClasses.h"
#include "nodes/appearance/EffectNodeClasses.h"
#include "nodes/geo/GeoNodeClasses.h"
#include "nodes/geometry/GeometryNodeClasses.h"
#include "nodes/interaction/InteractionNodeClasses.h"
#include "nodes/networking/NetworkingNodeClasses.h"
#include "nodes/particles/ParticleNodeClasses.h"
#include "nodes/physics/PhysicsNodeClasses.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/script/Script.h"
#include "nodes/sound/SoundNodeClasses.h"
#include "nodes/structure/StructureNodeClasses.h"

namespace core {

NodeFactoryList BuiltInNodeClasses() {
    // A fresh local list on each call: nothing is cached, so two callers get separate lists.
    NodeFactoryList list;
    // Each node folder adds the call that lists its classes here when it lands.
    AddGeometryNodeClasses(list);
    AddEffectNodeClasses(list);
    AddCubeMapAndVolumeTextureClasses(list);
    AddAppearanceNodeClasses(list);
    AddStructureNodeClasses(list);
    AddInteractionNodeClasses(list);
    AddNetworkingNodeClasses(list);
    AddPhysicsNodeClasses(list);
    AddParticleNodeClasses(list);
    AddScriptNodeClasses(list);
    AddSoundNodeClasses(list);
    AddGeoNodeClasses(list);
    return list;
}

} // namespace core
