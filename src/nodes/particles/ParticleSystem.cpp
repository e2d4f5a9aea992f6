/*
 * Registers the particle system's fields and hands each frame to a simulation made on first use.
 * Render preparation enters through AdvanceForDrawing, which runs AdvanceFrame and so the
 * simulation's Update, then holds further steps back until MarkDrawn clears the flag. The box
 * getters answer from the node's own box fields when those are set, otherwise from the simulation,
 * so their answer can change with every step. Validate only logs and changes no field.
 */
#include "nodes/particles/ParticleSystem.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/particles/ParticleSimulation.h"
#include "render/caches/ParticleSystemRenderCache.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace core {

ParticleSystem::ParticleSystem(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypeParticleSystem);
}

// Both are released while the node's fields still exist, because the simulation holds a reference
// to this node. The render cache goes first.
ParticleSystem::~ParticleSystem() {
    m_renderCache.reset();
    m_simulation.reset();
    DeleteOutputRoutes();
}

void ParticleSystem::BuildFieldTable(FieldTable<ParticleSystem>& table) {
    using C = ParticleSystem;
    constexpr int init = AccessCode::InitializeOnly;
    table.SetName("ParticleSystem");
    AddNodes(table, FieldCode::SFNode, "appearance", &C::m_appearance);
    AddStored(table, FieldCode::SFBool, "createParticles", &C::createParticles);
    // Geometry has a handler of its own so that MarkChildChanged runs only when StoreDeliveredNode
    // returns true.
    table.AddEntry(FieldCode::SFNode, "geometry", AccessCode::InputOutput, &C::m_geometry,
                   [](C& node, NodeField* value) {
                       if (StoreDeliveredNode(node.m_geometry, value))
                           node.MarkChildChanged();
                   });
    AddStored(table, FieldCode::SFBool, "enabled", &C::enabled);
    AddStored(table, FieldCode::SFFloat, "lifetimeVariation", &C::lifetimeVariation);
    AddStored(table, FieldCode::SFInt32, "maxParticles", &C::maxParticles);
    table.AddMetadataEntry();
    AddStored(table, FieldCode::SFFloat, "particleLifetime", &C::particleLifetime);
    AddStored(table, FieldCode::SFVec2f, "particleSize", &C::particleSize);
    AddStored(table, FieldCode::SFVec2f, "particleSizeVariation", &C::particleSizeVariation);
    AddStored(table, FieldCode::SFFloat, "creationRate", &C::creationRate);
    AddStored(table, FieldCode::SFFloat, "creationRateVariation", &C::creationRateVariation);
    // Declared for routes; nothing sends it, so a routed value is ignored.
    table.AddEntry(FieldCode::SFBool, "isActive", AccessCode::OutputOnly, &C::isActive);
    // The entries from here on pass init. In X3D an initializeOnly field gets its value when the
    // node is loaded and accepts no events afterwards.
    AddStored(table, FieldCode::SFVec3f, "bboxCenter", &C::bboxCenter, init);
    AddStored(table, FieldCode::SFVec3f, "bboxSize", &C::bboxSize, init);
    AddNodes(table, FieldCode::SFNode, "colorRamp", &C::colorRamp, init);
    AddStored(table, FieldCode::MFFloat, "colorVariationHSV", &C::colorVariationHSV, init);
    AddStored(table, FieldCode::MFFloat, "colorKey", &C::colorKey, init);
    AddNodes(table, FieldCode::SFNode, "emitter", &C::emitter, init);
    AddStored(table, FieldCode::SFString, "geometryType", &C::geometryType, init);
    AddNodes(table, FieldCode::MFNode, "physics", &C::physics, init);
    AddNodes(table, FieldCode::SFNode, "texCoordRamp", &C::texCoordRamp, init);
    AddStored(table, FieldCode::MFFloat, "texCoordKey", &C::texCoordKey, init);
    AddStored(table, FieldCode::MFVec3f, "scaleRamp", &C::scaleRamp, init);
    AddStored(table, FieldCode::MFFloat, "scaleKey", &C::scaleKey, init);
    AddStored(table, FieldCode::SFVec3f, "pointAttenuation", &C::pointAttenuation, init);
    AddStored(table, FieldCode::SFFloat, "pointFadeThreshold", &C::pointFadeThreshold, init);
}

// Only the exact triple (-1, -1, -1) means "no fixed box". A size of (-1, 2, 2) differs from it
// and so counts as fixed.
bool ParticleSystem::HasFixedBBox() const {
    return bboxSize.GetValue() != Vec3<float>(-1, -1, -1);
}

// Before the first step there is no simulation to ask, so a 2 by 2 by 2 box stands in. The getter
// does not create the simulation itself.
void ParticleSystem::GetBBoxSize(Vec3<float>& size) const {
    if (HasFixedBBox())
        size = bboxSize.GetValue();
    else
        size = m_simulation ? m_simulation->GetBBoxSize() : Vec3<float>(2, 2, 2);
}

// The test is on bboxSize here too, so size and centre describe the same box. A bboxCenter given
// without a bboxSize is ignored.
void ParticleSystem::GetBBoxCenter(Vec3<float>& center) const {
    if (HasFixedBBox())
        center = bboxCenter.GetValue();
    else
        center = m_simulation ? m_simulation->GetBBoxCenter() : Vec3<float>();
}

// The simulation is made once and not replaced, so the reference holds for the node's lifetime.
// The first call also fixes the geometry type, which the simulation keeps from its creation.
ParticleSimulation& ParticleSystem::GetOrCreateSimulation() {
    if (!m_simulation)
        m_simulation = std::make_unique<ParticleSimulation>(*this);
    return *m_simulation;
}

void ParticleSystem::AdvanceFrame() {
    // A disabled system freezes: its particles neither age nor move, and resume without catching up.
    if (!enabled.GetValue())
        return;
    // Without a browser context the step is 0 seconds, but the simulation is still created and
    // updated.
    const BrowserContext* context = GetBrowserContext();
    GetOrCreateSimulation().Update(context ? context->GetFrameTime() : 0.0);
}

// For the calls prepare, prepare, MarkDrawn, prepare, the particles advance on the first and the
// last prepare. The enabled test is repeated here because AdvanceFrame returns silently when
// disabled, and the flag would then be set without a step having been made.
void ParticleSystem::AdvanceForDrawing() {
    if (m_advancedSinceDrawn || !enabled.GetValue())
        return;
    AdvanceFrame();
    m_advancedSinceDrawn = true;
}

// Takes ownership and destroys the cache held before; passing null just drops it.
void ParticleSystem::SetRenderCache(std::unique_ptr<ParticleSystemRenderCache> cache) {
    m_renderCache = std::move(cache);
}

// The comparison is exact, so "quad" in lower case is logged as unknown. The field keeps the word
// it was given, and without a browser context nothing is checked.
std::optional<std::string> ParticleSystem::Validate() {
    static constexpr std::array<std::string_view, 6> kTypes{"LINE", "POINT", "QUAD", "SPRITE", "TRIANGLE", "GEOMETRY"};
    const std::string& type = geometryType.GetValue();
    BrowserContext* context = GetBrowserContext();
    if (!context)
        return std::nullopt;
    if (std::find(kTypes.begin(), kTypes.end(), type) == kTypes.end())
        context->LogContent("Unknown value for geometryType in ParticleSystem: \"" + type +
                            "\". Using default value \"QUAD\"");
    else if (type == "GEOMETRY" && !m_geometry.GetNode())
        context->LogContent("geometryType is set to \"GEOMETRY\" but the \"geometry\" field is nullptr");
    return std::nullopt;
}

} // namespace core
