#include <jni.h>

#include <string>
#include <utility>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/module/ModelFileInfo.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"

namespace core {

namespace {

// Components, profiles and field definitions are copies that never change: their natives take no lock, and
// the Java object releases its peer when it is collected.
class DescriptionPeer : public NativeObjectBase {};

class OComponentInfoPeer final : public DescriptionPeer {
public:
    OComponentInfoPeer(std::string n, int32_t l) : name(std::move(n)), level(l) {}
    const std::string name;
    const int32_t level;
};

class OProfileInfoPeer final : public DescriptionPeer {
public:
    explicit OProfileInfoPeer(std::string n) : name(std::move(n)) {}
    const std::string name;
};

class OFieldDefinitionPeer final : public DescriptionPeer {
public:
    OFieldDefinitionPeer(std::string n, int32_t a, int32_t t) : name(std::move(n)), access(a), type(t) {}
    const std::string name;
    const int32_t access;
    const int32_t type;
};

struct ComponentLevel {
    const char* name;
    int32_t level;
};

// The components the browser supports, with their levels, in the order it lists them.
constexpr ComponentLevel kSupportedComponents[] = {{"CADGeometry", 2},
                                                   {"Core", 2},
                                                   {"CubeMapTexturing", 3},
                                                   {"EnvironmentalEffects", 4},
                                                   {"EnvironmentalSensor", 3},
                                                   {"EventUtilities", 1},
                                                   {"Followers", 1},
                                                   {"Geometry2D", 2},
                                                   {"Geometry3D", 4},
                                                   {"Grouping", 3},
                                                   {"Interpolation", 5},
                                                   {"KeyDeviceSensor", 2},
                                                   {"Layering", 1},
                                                   {"Lighting", 3},
                                                   {"Navigation", 3},
                                                   {"Networking", 4},
                                                   {"NURBS", 4},
                                                   {"ParticleSystems", 3},
                                                   {"PointDeviceSensor", 1},
                                                   {"Shaders", 1},
                                                   {"Rendering", 5},
                                                   {"RigidBodyPhysics", 2},
                                                   {"Scripting", 1},
                                                   {"Shape", 4},
                                                   {"Sound", 1},
                                                   {"Text", 1},
                                                   {"Texturing", 3},
                                                   {"Texturing3D", 2},
                                                   {"Time", 2}};

struct ProfileComponents {
    const char* profile;
    std::vector<const char*> components;
};

// The components of each profile, at the levels the browser supports them.
const std::vector<ProfileComponents>& Profiles() {
    static const std::vector<ProfileComponents> profiles = [] {
        const std::vector<const char*> full = {"Core",
                                               "EnvironmentalEffects",
                                               "EnvironmentalSensor",
                                               "EventUtilities",
                                               "Geometry2D",
                                               "Geometry3D",
                                               "Grouping",
                                               "Interpolation",
                                               "KeyDeviceSensor",
                                               "Lighting",
                                               "Navigation",
                                               "Networking",
                                               "NURBS",
                                               "PointDeviceSensor",
                                               "Rendering",
                                               "Scripting",
                                               "Shape",
                                               "Sound",
                                               "Text",
                                               "Texturing",
                                               "Time"};
        std::vector<const char*> immersive;
        for (const char* name : full)
            if (std::string(name) != "NURBS")
                immersive.push_back(name);
        return std::vector<ProfileComponents>{
            {"Core", {"Core"}},
            {"Full", full},
            {"Immersive", immersive},
            {"Interactive",
             {"Core", "EnvironmentalEffects", "EnvironmentalSensor", "EventUtilities", "Geometry3D",
              "Grouping", "Interpolation", "KeyDeviceSensor", "Lighting", "Navigation", "Networking",
              "PointDeviceSensor", "Rendering", "Shape", "Texturing", "Time"}},
            {"Interchange",
             {"Core", "EnvironmentalEffects", "Geometry3D", "Grouping", "Interpolation", "Lighting",
              "Navigation", "Networking", "Rendering", "Shape", "Texturing", "Time"}},
            {"MPEG-4 interactive",
             {"Core", "EnvironmentalEffects", "EnvironmentalSensor", "Geometry3D", "Grouping",
              "Interpolation", "Lighting", "Navigation", "Networking", "PointDeviceSensor", "Rendering",
              "Shape", "Texturing", "Time"}}};
    }();
    return profiles;
}

const ComponentLevel* SupportedComponent(const std::string& name) {
    for (const ComponentLevel& component : kSupportedComponents)
        if (name == component.name)
            return &component;
    return nullptr;
}

const ProfileComponents* KnownProfile(const std::string& name) {
    for (const ProfileComponents& profile : Profiles())
        if (name == profile.profile)
            return &profile;
    return nullptr;
}

// An Object[] of count objects that make(i) gives.
template <class Make> jobjectArray NewObjectArray(JNIEnv* env, size_t count, Make make) {
    jclass objectClass = env->FindClass("java/lang/Object");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(count), objectClass, nullptr);
    env->DeleteLocalRef(objectClass);
    for (size_t i = 0; array && i < count; ++i) {
        jobject object = make(i);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), object);
        if (object)
            env->DeleteLocalRef(object);
    }
    return array;
}

jobject NewProfileObject(JNIEnv* env, const std::string& name) {
    return NewPeerObject(env, "com.kelvra.sai.OProfileInfo", AddPeer(new OProfileInfoPeer(name)));
}

void JNICALL DisposeDescription(JNIEnv*, jclass, jint handle) {
    if (auto* peer = PeerAs<DescriptionPeer>(handle))
        ReleasePeer(handle, peer);
}

jstring JNICALL ComponentName(JNIEnv* env, jclass, jint handle) {
    auto* peer = PeerAs<OComponentInfoPeer>(handle);
    return JavaString(env, peer ? peer->name : std::string());
}

jint JNICALL ComponentLevelOf(JNIEnv*, jclass, jint handle) {
    auto* peer = PeerAs<OComponentInfoPeer>(handle);
    return peer ? peer->level : 0;
}

jstring JNICALL ComponentStatement(JNIEnv* env, jclass, jint handle) {
    auto* peer = PeerAs<OComponentInfoPeer>(handle);
    return peer ? JavaString(env, "COMPONENT " + peer->name + ":" + std::to_string(peer->level)) : nullptr;
}

jstring JNICALL ProfileName(JNIEnv* env, jclass, jint handle) {
    auto* peer = PeerAs<OProfileInfoPeer>(handle);
    return JavaString(env, peer ? peer->name : std::string());
}

// Null for a name outside the known profiles.
jobjectArray JNICALL ProfileComponentsOf(JNIEnv* env, jclass, jint handle) {
    auto* peer = PeerAs<OProfileInfoPeer>(handle);
    const ProfileComponents* profile = peer ? KnownProfile(peer->name) : nullptr;
    if (!profile)
        return nullptr;
    return NewObjectArray(env, profile->components.size(), [&](size_t i) {
        const ComponentLevel* component = SupportedComponent(profile->components[i]);
        return NewComponentObject(env, component->name, component->level);
    });
}

OFieldDefinitionPeer* DefinitionPeer(JNIEnv* env, jint handle) {
    return JavaPeer<OFieldDefinitionPeer>(env, handle, kInvalidField);
}

jstring JNICALL DefinitionName(JNIEnv* env, jclass, jint handle) {
    OFieldDefinitionPeer* peer = DefinitionPeer(env, handle);
    return peer ? JavaString(env, peer->name) : nullptr;
}

jint JNICALL DefinitionAccess(JNIEnv* env, jclass, jint handle) {
    OFieldDefinitionPeer* peer = DefinitionPeer(env, handle);
    return peer ? peer->access : 0;
}

jint JNICALL DefinitionType(JNIEnv* env, jclass, jint handle) {
    OFieldDefinitionPeer* peer = DefinitionPeer(env, handle);
    return peer ? peer->type : 0;
}

jstring JNICALL DefinitionTypeName(JNIEnv* env, jclass, jint handle) {
    OFieldDefinitionPeer* peer = DefinitionPeer(env, handle);
    const char* name = peer ? JavaFieldTypeName(peer->type) : nullptr;
    return name ? JavaString(env, name) : nullptr;
}

jobjectArray JNICALL BrowserProfiles(JNIEnv* env, jclass, jint handle) {
    if (!BrowserPeer(env, handle))
        return nullptr;
    return NewObjectArray(env, Profiles().size(),
                          [&](size_t i) { return NewProfileObject(env, Profiles()[i].profile); });
}

// The name is compared exactly: "core" is no profile.
jobject JNICALL BrowserProfile(JNIEnv* env, jclass, jint handle, jstring name) {
    if (!BrowserPeer(env, handle))
        return nullptr;
    const std::string text = JavaText(env, name);
    if (!KnownProfile(text)) {
        ThrowJavaException(env, kNotSupported);
        return nullptr;
    }
    return NewProfileObject(env, text);
}

jobjectArray JNICALL BrowserComponents(JNIEnv* env, jclass, jint handle) {
    if (!BrowserPeer(env, handle))
        return nullptr;
    return NewObjectArray(env, std::size(kSupportedComponents), [&](size_t i) {
        return NewComponentObject(env, kSupportedComponents[i].name, kSupportedComponents[i].level);
    });
}

// A supported component at the level asked for, kept to its low 8 bits.
jobject JNICALL BrowserComponent(JNIEnv* env, jclass, jint handle, jstring name, jint level) {
    if (!BrowserPeer(env, handle))
        return nullptr;
    const std::string text = JavaText(env, name);
    if (!SupportedComponent(text)) {
        ThrowJavaException(env, kNotSupported);
        return nullptr;
    }
    return NewComponentObject(env, text, level & 0xFF);
}

const ModelFileInfo* SceneFileInfo(JNIEnv* env, jint handle, OScenePeer*& peer) {
    peer = JavaPeer<OScenePeer>(env, handle, kInvalidExecutionContext);
    RootContext* context = peer ? peer->Scene()->GetRootContext(false) : nullptr;
    return context ? &context->GetFileInfo() : nullptr;
}

// The profile the scene's file names, whatever text that is.
jobject JNICALL SceneProfile(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = nullptr;
    const ModelFileInfo* info = SceneFileInfo(env, handle, peer);
    if (!peer)
        return nullptr;
    std::string profile;
    {
        JavaSceneLock lock(peer->registry);
        profile = info ? info->GetProfile() : std::string();
    }
    return NewProfileObject(env, profile);
}

// Null, not an empty array, for a file without component statements.
jobjectArray JNICALL SceneComponents(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = nullptr;
    const ModelFileInfo* info = SceneFileInfo(env, handle, peer);
    if (!peer)
        return nullptr;
    std::vector<std::pair<std::string, int32_t>> components;
    {
        JavaSceneLock lock(peer->registry);
        for (size_t i = 0;
             info && i < info->GetComponentNames().size() && i < info->GetComponentLevels().size(); ++i)
            components.emplace_back(info->GetComponentNames()[i], info->GetComponentLevels()[i]);
    }
    if (components.empty())
        return nullptr;
    return NewObjectArray(env, components.size(), [&](size_t i) {
        return NewComponentObject(env, components[i].first, components[i].second);
    });
}

// The encoding word as the number Java knows it by; the match is exact, so "vrml" is no encoding.
jint JNICALL SceneEncoding(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = nullptr;
    const ModelFileInfo* info = SceneFileInfo(env, handle, peer);
    if (!peer)
        return -1;
    std::string encoding;
    {
        JavaSceneLock lock(peer->registry);
        encoding = info ? info->GetEncoding() : std::string();
    }
    return encoding == "VRML" ? 3 : encoding == "XML" ? 4 : encoding == "SCRIPTED" ? 1 : -1;
}

jstring JNICALL SceneSpecificationVersion(JNIEnv* env, jclass, jint handle) {
    OScenePeer* peer = nullptr;
    const ModelFileInfo* info = SceneFileInfo(env, handle, peer);
    if (!peer)
        return nullptr;
    std::string version;
    {
        JavaSceneLock lock(peer->registry);
        version = info ? info->GetSpecificationVersion() : std::string();
    }
    return JavaString(env, version);
}

} // namespace

int32_t ToJavaAccessType(int accessCode) {
    switch (accessCode) {
    case AccessCode::InitializeOnly:
        return 2;
    case AccessCode::InputOnly:
        return 1;
    case AccessCode::InputOutput:
        return 3;
    default:
        return 4;
    }
}

namespace {

// The Java field-type numbers and their names; a URL list is a text list to Java. Every other type (times,
// images, single URLs, the 4-component, double and matrix types) has the number 0, which names nothing.
struct JavaFieldType {
    int code;
    int32_t number;
    const char* name;
};

constexpr JavaFieldType kJavaFieldTypes[] = {
    {FieldCode::SFBool, 1, "SFBool"},         {FieldCode::MFBool, 2, "MFBool"},
    {FieldCode::SFInt32, 3, "SFInt32"},       {FieldCode::MFInt32, 4, "MFInt32"},
    {FieldCode::SFFloat, 5, "SFFloat"},       {FieldCode::MFFloat, 6, "MFFloat"},
    {FieldCode::SFDouble, 7, "SFDouble"},     {FieldCode::MFDouble, 8, "MFDouble"},
    {FieldCode::SFNode, 11, "SFNode"},        {FieldCode::MFNode, 12, "MFNode"},
    {FieldCode::SFVec2f, 13, "SFVec2f"},      {FieldCode::MFVec2f, 14, "MFVec2f"},
    {FieldCode::SFVec3f, 15, "SFVec3f"},      {FieldCode::MFVec3f, 16, "MFVec3f"},
    {FieldCode::SFRotation, 19, "SFRotation"}, {FieldCode::MFRotation, 20, "MFRotation"},
    {FieldCode::SFColor, 21, "SFColor"},      {FieldCode::MFColor, 22, "MFColor"},
    {FieldCode::SFColorRGBA, 23, "SFColorRGBA"}, {FieldCode::MFColorRGBA, 24, "MFColorRGBA"},
    {FieldCode::SFString, 27, "SFString"},    {FieldCode::MFString, 28, "MFString"},
    {FieldCode::MFURL, 28, "MFString"}};

} // namespace

int32_t ToJavaFieldType(int typeCode) {
    for (const JavaFieldType& type : kJavaFieldTypes)
        if (type.code == typeCode)
            return type.number;
    return 0;
}

const char* JavaFieldTypeName(int32_t number) {
    for (const JavaFieldType& type : kJavaFieldTypes)
        if (type.number == number)
            return type.name;
    return nullptr;
}

jobject NewComponentObject(JNIEnv* env, const std::string& name, int32_t level) {
    return NewPeerObject(env, "com.kelvra.sai.OComponentInfo", AddPeer(new OComponentInfoPeer(name, level)));
}

jobject NewFieldDefinitionObject(JNIEnv* env, const std::string& name, int accessCode, int typeCode) {
    return NewPeerObject(
        env, "com.kelvra.sai.OFieldDefinition",
        AddPeer(new OFieldDefinitionPeer(name, ToJavaAccessType(accessCode), ToJavaFieldType(typeCode))));
}

std::vector<JavaNativeEntry> BrowserInfoNatives() {
    return {{"_getSupportedProfiles", "(I)[Ljava/lang/Object;", NativeFunction(&BrowserProfiles)},
            {"_getProfile", "(ILjava/lang/String;)Ljava/lang/Object;", NativeFunction(&BrowserProfile)},
            {"_getSupportedComponents", "(I)[Ljava/lang/Object;", NativeFunction(&BrowserComponents)},
            {"_getComponent", "(ILjava/lang/String;I)Ljava/lang/Object;", NativeFunction(&BrowserComponent)}};
}

void AddInfoNatives(JavaClassNatives& classes) {
    const JavaClassNatives own{
            {"com.kelvra.sai.ODescription", {{"_dispose", "(I)V", NativeFunction(&DisposeDescription)}}},
            {"com.kelvra.sai.OComponentInfo",
             {{"_getName", "(I)Ljava/lang/String;", NativeFunction(&ComponentName)},
              {"_getLevel", "(I)I", NativeFunction(&ComponentLevelOf)},
              {"_toX3DString", "(I)Ljava/lang/String;", NativeFunction(&ComponentStatement)}}},
            {"com.kelvra.sai.OProfileInfo",
             {{"_getName", "(I)Ljava/lang/String;", NativeFunction(&ProfileName)},
              {"_getComponents", "(I)[Ljava/lang/Object;", NativeFunction(&ProfileComponentsOf)}}},
            {"com.kelvra.sai.OFieldDefinition",
             {{"_getAccessType", "(I)I", NativeFunction(&DefinitionAccess)},
              {"_getFieldType", "(I)I", NativeFunction(&DefinitionType)},
              {"_getFieldTypeString", "(I)Ljava/lang/String;", NativeFunction(&DefinitionTypeName)},
              {"_getName", "(I)Ljava/lang/String;", NativeFunction(&DefinitionName)}}}};
    classes.insert(classes.end(), own.begin(), own.end());
}

std::vector<JavaNativeEntry> SceneInfoNatives() {
    return {{"_getProfile", "(I)Ljava/lang/Object;", NativeFunction(&SceneProfile)},
            {"_getComponents", "(I)[Ljava/lang/Object;", NativeFunction(&SceneComponents)},
            {"_getEncoding", "(I)I", NativeFunction(&SceneEncoding)},
            {"_getSpecificationVersion", "(I)Ljava/lang/String;", NativeFunction(&SceneSpecificationVersion)}};
}

} // namespace core
