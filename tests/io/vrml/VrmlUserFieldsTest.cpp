/*
 * Checks how fields declared by the author of a world, in Script, NetworkSensor and PROTO
 * interfaces, are handled when the declaration is faulty. Each case is read into its own
 * VrmlTestWorld, and then both the log message and the surviving field are examined. The shared
 * rule is that a bad declaration costs only itself: earlier fields keep type and value, and later
 * text is still read.
 */
#include "VrmlTestWorld.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace core::vrml_test {
namespace {

using ::testing::HasSubstr;

// A field declared twice is reported with the kind of node that declares it.
TEST(VrmlUserFields, RedeclarationsNameTheirNodeKind) {
    // In the second case an eventIn and an eventOut share one name, which clashes although their
    // access differs.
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

// The refused second declaration of a name leaves the field as the first one made it, whatever value it gives.
TEST(VrmlUserFields, ARefusedRedeclarationKeepsTheFirstValue) {
    // The later declarations vary in access and, in the last text, also in type. In every text the
    // first one gives SFInt32 with the value 1.
    for (const char* body : {"Script { field SFInt32 a 1 field SFInt32 a 2 }\n",
                             "Script { exposedField SFInt32 a 1 field SFInt32 a 2 }\n",
                             "Script { field SFInt32 a 1 exposedField SFInt32 a 2 field SFFloat a 3 }\n"}) {
        SCOPED_TRACE(body);
        VrmlTestWorld world;
        world.Read(std::string("#VRML V2.0 utf8\n") + body);
        NodeBase* script = world.TopNode(0);
        ASSERT_NE(script, nullptr);
        const NodeField* field = script->GetField(script->GetFieldIndex("a"));
        ASSERT_NE(field, nullptr);
        // The type is asserted before the static_cast below, which does no check of its own; it
        // also shows that the SFFloat redeclaration did not change the field.
        ASSERT_EQ(field->GetType(), FieldCode::SFInt32);
        EXPECT_EQ(static_cast<const SF<int>*>(field)->GetValue(), 1);
        EXPECT_THAT(world.Log(), HasSubstr("Redeclaration of Script field: a"));
    }
}

// A declaration of an unknown type is reported and dropped with whatever value it gives; the rest of the
// node, and of the world, is read.
TEST(VrmlUserFields, AnUnknownTypeDropsOnlyItsDeclaration) {
    // The bad field stands before or after the good one and gives a number, a list, a string or no
    // value. The string "x]" holds a bracket that must not end the skipped list.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"Script { field Foo bad 3 field SFInt32 good 4 }\n", "Script field has unknown type: bad"},
        {"Script { exposedField Foo bad [ 1 2, \"x]\" ] field SFInt32 good 4 }\n", "Script field has unknown type: bad"},
        {"Script { field SFInt32 good 4 field Foo bad \"text\" }\n", "Script field has unknown type: bad"},
        {"Script { field SFInt32 good 4 field Foo bad }\n", "Script field has unknown type: bad"},
        {"PROTO P [ field Foo bad 3 field SFInt32 good 4 ] { Script { field SFInt32 good IS good } }\nP { }\n",
         "Proto field has unknown type: bad"},
        {"PROTO P [ field SFInt32 good 4 field Foo bad [ 1 2 ] ] { Script { field SFInt32 good IS good } }\nP { }\n",
         "Proto field has unknown type: bad"},
        {"PROTO P [ field SFInt32 good 4 exposedField Foo bad ] { Script { field SFInt32 good IS good } }\nP { }\n",
         "Proto field has unknown type: bad"},
        // A hexadecimal number is one value, not a number and a name.
        {"PROTO P [ field Foo bad 0x1F field SFInt32 good 4 ] { Script { field SFInt32 good IS good } }\nP { }\n",
         "Proto field has unknown type: bad"},
        {"Script { field Foo bad [ 0XfF00 0x0 ] field SFInt32 good 4 }\n", "Script field has unknown type: bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        VrmlTestWorld world;
        // The Shape after each text shows that reading went on behind the node. With it there are
        // two top nodes, also in the PROTO cases, since a declaration adds none.
        ASSERT_TRUE(world.Read(std::string("#VRML V2.0 utf8\n") + c.body + "Shape { }\n")) << world.Log();
        EXPECT_THAT(world.Log(), HasSubstr(c.message));
        EXPECT_THAT(world.Log(), ::testing::Not(HasSubstr("syntax error")));
        // If skipping stopped too early, the remains of the value would be taken for a field name:
        // 0x1F split after the 0 would leave x1F to be reported.
        EXPECT_THAT(world.Log(), ::testing::Not(HasSubstr("unknown field")));
        ASSERT_EQ(world.Top().GetCount(), 2u);
        // For the PROTO cases this leads to the Script in the body, whose "good" gets its 4
        // through IS; for the others it is the Script itself.
        NodeBase* script = ResolveProtoInstance(world.TopNode(0));
        ASSERT_NE(script, nullptr);
        // The dropped field must not exist at all, rather than exist without a value.
        EXPECT_EQ(script->GetFieldIndex("bad"), kNoFieldIndex);
        const NodeField* good = script->GetField(script->GetFieldIndex("good"));
        ASSERT_NE(good, nullptr);
        ASSERT_EQ(good->GetType(), FieldCode::SFInt32);
        EXPECT_EQ(static_cast<const SF<int>*>(good)->GetValue(), 4);
    }
}

} // namespace
} // namespace core::vrml_test
