#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "java/JVMConnection.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"
#include "services/Registry.h"

namespace {

// The classes asked for, and the one that is not there.
std::vector<std::string> asked;
std::string missing;

jclass FindUnlessMissing(JNIEnv* env, const char* dottedName) {
    asked.emplace_back(dottedName);
    return missing == dottedName ? nullptr : core::FindJavaClass(env, dottedName);
}

const char* const kOrder[] = {
    "KelvraBrowser", "OComponentInfo", "OExternProtoDeclaration", "OField", "OFieldDefinition", "OMFBool",
    "OMFColor", "OMFColorRGBA", "OMFDouble", "OMFTime", "OMFFloat", "OMFInt32", "OMFMatrix3f", "OMFMatrix3d",
    "OMFMatrix4f", "OMFMatrix4d", "OMFNode", "OMFRotation", "OMFString", "OMFVec2f", "OMFVec3f", "OMFVec4f",
    "OMFVec2d", "OMFVec3d", "OMFVec4d", "OMField", "ONode", "OProfileInfo", "OProtoDeclaration",
    "OProtoInstance", "ORoute", "OSFBool", "OSFColor", "OSFColorRGBA", "OSFDouble", "OSFTime", "OSFFloat",
    "OSFImage", "OSFInt32", "OSFMatrix3f", "OSFMatrix3d", "OSFMatrix4f", "OSFMatrix4d", "OSFNode",
    "OSFRotation", "OSFString", "OSFVec2f", "OSFVec3f", "OSFVec4f", "OSFVec2d", "OSFVec3d", "OSFVec4d", "OScene"};

// The scene-access classes among those asked for, in the order asked.
std::vector<std::string> AskedInOrder() {
    std::vector<std::string> named;
    for (const std::string& name : asked)
        for (const char* listed : kOrder)
            if (name == std::string("com.kelvra.sai.") + listed)
                named.emplace_back(listed);
    return named;
}

// The classes are loaded one after another in a fixed order; the first one that is not there ends the
// registration, and only the browser's absence is logged.
TEST(JavaNatives, ClassesRegisterInTheirOrderAndTheFirstMissingOneEndsIt) {
    core::Registry registry;
    core::JVMConnection connection(&registry);
    if (!connection.Connect())
        GTEST_SKIP() << "no Java runtime";
    JNIEnv* env = connection.GetEnv();
    ASSERT_NE(env, nullptr);
    const std::vector<std::string> all(std::begin(kOrder), std::end(kOrder));
    struct Case {
        const char* missing;
        size_t steps;
        bool logged;
    };
    for (const Case& c : {Case{"", all.size(), false}, Case{"KelvraBrowser", 1, true}, Case{"OMFVec3f", 21, false},
                          Case{"OMFFloatList", 6, false}, Case{"OScene", all.size(), false}}) {
        asked.clear();
        missing = *c.missing ? std::string("com.kelvra.sai.") + c.missing : std::string();
        registry.TakeLogText();
        EXPECT_EQ(core::RegisterJavaNatives(env, &registry, &FindUnlessMissing), !*c.missing) << c.missing;
        const std::vector<std::string> expected(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.steps));
        EXPECT_EQ(AskedInOrder(), expected) << c.missing;
        if (*c.missing) {
            EXPECT_EQ(asked.back(), missing);
        }
        const std::string log = registry.TakeLogText();
        EXPECT_EQ(log.find("Unable to find class \"com.kelvra.sai.KelvraBrowser\"") != std::string::npos, c.logged)
            << c.missing << ": " << log;
    }
}

} // namespace
