#include "VrmlTestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace core::vrml_test {
namespace {

using ::testing::HasSubstr;

// A field declared twice is reported with the kind of node that declares it.
TEST(VrmlUserFields, RedeclarationsNameTheirNodeKind) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"Script { eventIn SFBool a eventIn SFBool a }\n", "Redeclaration of Script field: a"},
        {"NetworkSensor { eventIn SFBool set_a eventOut SFBool set_a }\n", "Redeclaration of NetworkSensor field: set_a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        VrmlTestWorld world;
        world.Read(std::string("#VRML V2.0 utf8\n") + c.body);
        EXPECT_THAT(world.Log(), HasSubstr(c.message));
    }
}

} // namespace
} // namespace core::vrml_test
