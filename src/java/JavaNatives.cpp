#include "java/JavaPeers.h"

#include <initializer_list>
#include <map>
#include <string>

#include "services/Registry.h"
#include "services/util/JavaRuntime.h"

namespace core {

namespace {

// One step of the registration: a scene-access class, with the classes of ours that carry natives for it
// (its bases, registered first) or beside it (a subclass, registered after it).
struct RegistrationStep {
    const char* name;
    std::initializer_list<const char*> before = {};
    std::initializer_list<const char*> after = {};
};

const RegistrationStep kSteps[] = {
    {"KelvraBrowser"},
    {"OComponentInfo", {"ODescription"}},
    {"OExternProtoDeclaration"},
    {"OField"},
    {"OFieldDefinition"},
    {"OMFBool"},
    {"OMFColor", {"OMFFloatList"}},
    {"OMFColorRGBA"},
    {"OMFDouble", {"OMFDoubleList", "OMFDoubleValues"}},
    {"OMFTime"},
    {"OMFFloat"},
    {"OMFInt32"},
    {"OMFMatrix3f"},
    {"OMFMatrix3d"},
    {"OMFMatrix4f"},
    {"OMFMatrix4d"},
    {"OMFNode"},
    {"OMFRotation"},
    {"OMFString"},
    {"OMFVec2f"},
    {"OMFVec3f"},
    {"OMFVec4f"},
    {"OMFVec2d"},
    {"OMFVec3d"},
    {"OMFVec4d"},
    {"OMField"},
    {"ONode", {}, {"node.ONodeScript"}},
    {"OProfileInfo"},
    {"OProtoDeclaration"},
    {"OProtoInstance"},
    {"ORoute"},
    {"OSFBool"},
    {"OSFColor"},
    {"OSFColorRGBA"},
    {"OSFDouble"},
    {"OSFTime"},
    {"OSFFloat"},
    {"OSFImage"},
    {"OSFInt32"},
    {"OSFMatrix3f"},
    {"OSFMatrix3d"},
    {"OSFMatrix4f"},
    {"OSFMatrix4d"},
    {"OSFNode"},
    {"OSFRotation"},
    {"OSFString"},
    {"OSFVec2f"},
    {"OSFVec3f"},
    {"OSFVec4f"},
    {"OSFVec2d"},
    {"OSFVec3d"},
    {"OSFVec4d"},
    {"OScene"},
};

bool RegisterFound(JNIEnv* env, jclass type, const std::vector<JavaNativeEntry>& natives) {
    for (const JavaNativeEntry& native : natives)
        if (!RegisterJavaNative(env, type, native.name.c_str(), native.signature.c_str(), native.function))
            return false;
    return true;
}

} // namespace

bool RegisterJavaNatives(JNIEnv* env, Registry* registry, JavaClassFinder find) {
    JavaClassNatives tables;
    AddBrowserNatives(tables);
    AddInfoNatives(tables);
    AddProtoNatives(tables);
    AddFieldNatives(tables);
    AddListNatives(tables);
    AddNodeNatives(tables);
    AddSceneNatives(tables);
    std::map<std::string, const std::vector<JavaNativeEntry>*> byName;
    for (const auto& [name, natives] : tables)
        byName[name] = &natives;
    const std::string package = "com.kelvra.sai.";
    for (const RegistrationStep& step : kSteps) {
        std::vector<const char*> names(step.before);
        names.push_back(step.name);
        names.insert(names.end(), step.after.begin(), step.after.end());
        for (const char* name : names) {
            const std::string dotted = package + name;
            jclass type = find(env, dotted.c_str());
            if (!type) {
                if (registry && &step == &kSteps[0])
                    registry->LogWarning("Unable to find class \"" + dotted + "\": Make sure \"KelvraSAI.jar\" " +
                                         "is installed under " + GetJavaHome() + "/lib/ext/");
                return false;
            }
            const auto natives = byName.find(dotted);
            const bool registered = natives == byName.end() || RegisterFound(env, type, *natives->second);
            env->DeleteLocalRef(type);
            if (!registered)
                return false;
        }
    }
    return true;
}

} // namespace core
