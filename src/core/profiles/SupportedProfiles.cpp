#include "core/profiles/SupportedProfiles.h"

#include <cstdint>

namespace core {

namespace {

struct ComponentRow {
    const char* name;
    int32_t level;
    const char* title;
};

const char* const kProfiles[] = {"Core",        "Full",        "Immersive",
                                 "Interactive", "Interchange", "MPEG-4 interactive"};

const ComponentRow kComponents[] = {
    {"CADGeometry", 2, "CAD geometry"},
    {"Core", 2, "Core"},
    {"CubeMapTexturing", 3, "Cube map environmental texturing"},
    {"EnvironmentalEffects", 4, "Environmental effects"},
    {"EnvironmentalSensor", 3, "Environmental sensor"},
    {"EventUtilities", 1, "Event utilities"},
    {"Followers", 1, "Followers"},
    {"Geometry2D", 2, "Geometry2D"},
    {"Geometry3D", 4, "Geometry3D"},
    {"Grouping", 3, "Grouping"},
    {"Interpolation", 5, "Interpolation"},
    {"KeyDeviceSensor", 2, "Key device sensor"},
    {"Layering", 1, "Layering"},
    {"Lighting", 3, "Lighting"},
    {"Navigation", 3, "Navigation"},
    {"Networking", 4, "Networking"},
    {"NURBS", 4, "NURBS"},
    {"ParticleSystems", 3, "Particle systems"},
    {"PointDeviceSensor", 1, "Pointing device sensor"},
    {"Shaders", 1, "Programmable shaders"},
    {"Rendering", 5, "Rendering"},
    {"RigidBodyPhysics", 2, "Rigid body physics"},
    {"Scripting", 1, "Scripting"},
    {"Shape", 4, "Shape"},
    {"Sound", 1, "Sound"},
    {"Text", 1, "Text"},
    {"Texturing", 3, "Texturing"},
    {"Texturing3D", 2, "Texturing3D"},
    {"Time", 2, "Time"},
};

const ComponentRow kCoreProfile[] = {{"Core", 1, "Core"}};

// The two sensor titles start with a blank in this list only; scripts see them that way.
const ComponentRow kImmersiveProfile[] = {
    {"Core", 2, "Core"},
    {"Time", 1, "Time"},
    {"Networking", 3, "Networking"},
    {"Grouping", 2, "Grouping"},
    {"Rendering", 3, "Rendering"},
    {"Shape", 2, "Shape"},
    {"Geometry3D", 4, "Geometry3D"},
    {"Geometry2D", 2, "Geometry2D"},
    {"Text", 1, "Text"},
    {"Sound", 1, "Sound"},
    {"Lighting", 3, "Lighting"},
    {"Texturing", 3, "Texturing"},
    {"Interpolation", 3, "Interpolation"},
    {"PointDeviceSensor", 1, " Pointing device sensor"},
    {"KeyDeviceSensor", 2, " Key device sensor"},
    {"EnvironmentalSensor", 2, "Environmental sensor"},
    {"Navigation", 2, "Navigation"},
    {"EnvironmentalEffects", 3, "Environmental effects"},
    {"Scripting", 1, "Scripting"},
    {"EventUtilities", 1, "Event utilities"},
};

template <size_t N> std::vector<ComponentInfo> BuildList(const ComponentRow (&rows)[N]) {
    std::vector<ComponentInfo> list;
    list.reserve(N);
    for (const ComponentRow& row : rows)
        list.emplace_back(row.name, row.level, row.title);
    return list;
}

} // namespace

std::vector<ProfileInfo> GetSupportedProfiles() {
    std::vector<ProfileInfo> list;
    for (const char* name : kProfiles)
        list.emplace_back(name, name);
    return list;
}

std::vector<ComponentInfo> GetSupportedComponents() {
    return BuildList(kComponents);
}

std::vector<ComponentInfo> GetProfileComponents(const std::string& profileName) {
    if (profileName == "Core")
        return BuildList(kCoreProfile);
    if (profileName == "Full")
        return BuildList(kComponents);
    if (profileName == "Immersive")
        return BuildList(kImmersiveProfile);
    return {};
}

} // namespace core
