/*
 * Checks a font style node: the messages for unknown keywords, the choice of render mode from
 * type, caller preference and graphics vendor, and the notices sent to the nodes that hold it.
 * Validation and render mode rows write the fields directly, whereas the notification test
 * delivers values with GeometryTestEnv::Set and watches through recorders that hold the style.
 */
#include "ChildChangeRecorder.h"
#include "GeometryTestEnv.h"

#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "nodes/geometry/FontStyle.h"
#include "services/sysinfo/SystemProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

// The inputs of one style and the full text Validate should return; an empty message means no
// error.
struct ValidationRow {
    std::vector<std::string> justify;
    std::string style;
    std::string type;
    std::string message;
};

TEST(FontStyleTest, ValidationNamesUnknownKeywords) {
    // Bad justify values are gathered into one message with a separator after each of them, and
    // they hide the other faults: the first row also has a bad style and type, which go
    // unmentioned. Style is reported next, as the second row shows. Keywords are case-sensitive,
    // and empty values pass.
    const std::vector<ValidationRow> rows = {
        {{"LEFT", "CENTER"},
         "bold",
         "Polygon",
         "Unknown justify value in FontStyle: \"LEFT\"; Unknown justify value in FontStyle: \"CENTER\"; "},
        {{"MIDDLE"}, "bold", "", "Unknown style in FontStyle: \"bold\""},
        {{}, "BOLD", "Polygon", "Unknown type in FontStyle: \"Polygon\""},
        {{"END", "FIRST"}, "", "EXTRUDED", ""},
        {{"BEGIN"}, "PLAIN", "", ""},
    };
    GeometryTestEnv env;
    for (const ValidationRow& row : rows) {
        SCOPED_TRACE(row.message);
        SPtr<FontStyle> style = env.Make<FontStyle>("FontStyle");
        style->GetJustifyField().GetValue() = row.justify;
        style->GetStyleField().GetValue() = row.style;
        style->type.GetValue() = row.type;
        EXPECT_EQ(style->Validate().value_or(""), row.message);
    }
}

TEST(FontStyleTest, RenderModeFollowsTypeUnlessTheVendorIsIntel) {
    GeometryTestEnv env;
    SPtr<FontStyle> style = env.Make<FontStyle>("FontStyle");
    // Type names match exactly; anything else leaves the choice to the caller.
    const std::vector<std::pair<std::string, int>> types = {
        {"POLYGON", 0}, {"TEXTURE", 1}, {"EXTRUDED", 2}, {"texture", 0}, {"", 0}};
    for (const auto& [type, mode] : types) {
        style->type.GetValue() = type;
        // The argument is the caller's preference for textures, used when type names no mode. With
        // false, "texture" and "" both end at 0.
        EXPECT_EQ(style->GetRenderMode(false), mode) << type;
    }
    style->type.GetValue() = "";
    // The same empty type now gives 1, because the caller asks for textures.
    EXPECT_EQ(style->GetRenderMode(true), 1);
    // The vendor text lives in the environment's registry and stays set for the rest of the test,
    // so the checks for other vendors have to come first. The name is matched as part of a longer
    // text.
    env.registry.GetSystemProperties().gpuVendor = "Intel Open Source Technology Center";
    for (const char* type : {"TEXTURE", "EXTRUDED", ""}) {
        style->type.GetValue() = type;
        // The vendor overrides both an explicit type and the caller's preference.
        EXPECT_EQ(style->GetRenderMode(true), 0) << type;
    }
}

struct NotifyRow {
    const char* field;
    // Takes the context because a URL list needs one to be built; the other rows ignore it.
    std::function<std::unique_ptr<NodeField>(RootContext*)> value;
    // The second number of the expected notice, or -1 for fields that are stored without telling
    // the holders.
    int code;
};

TEST(FontStyleTest, LayoutFieldsTellTheHoldersWhichChanged) {
    const std::vector<NotifyRow> rows = {
        {"family", [](RootContext*) { return std::make_unique<MFString>(std::string("SANS")); }, 0},
        {"justify", [](RootContext*) { return std::make_unique<MFString>(std::string("END")); }, 1},
        {"style", [](RootContext*) { return std::make_unique<SF<std::string>>("ITALIC"); }, 2},
        {"type", [](RootContext*) { return std::make_unique<SF<std::string>>("TEXTURE"); }, 3},
        {"resolution", [](RootContext*) { return std::make_unique<SF<int>>(64); }, 4},
        {"spacing", [](RootContext*) { return std::make_unique<SF<float>>(2.0f); }, -1},
        {"size", [](RootContext*) { return std::make_unique<SF<float>>(3.0f); }, -1},
        {"horizontal", [](RootContext*) { return std::make_unique<SF<bool>>(false); }, -1},
        {"useFTGL", [](RootContext*) { return std::make_unique<SF<bool>>(false); }, -1},
        // A URL list is taken as its strings.
        {"family",
         [](RootContext* c) {
             auto urls = std::make_unique<MFURL>(c);
             urls->AppendStrings({"TYPEWRITER"});
             return urls;
         },
         0},
    };
    GeometryTestEnv env;
    for (const NotifyRow& row : rows) {
        SCOPED_TRACE(row.field);
        SPtr<FontStyle> style = env.Make<FontStyle>("FontStyle");
        // Two holders show that the notice goes to all of them, not just the first or the latest.
        ChildChangeRecorder first(&env.context), second(&env.context);
        first.held.SetNode(style.Get());
        second.held.SetNode(style.Get());
        std::unique_ptr<NodeField> value = row.value(&env.context);
        GeometryTestEnv::Set(*style, row.field, *value);
        // Looked up by name after the delivery, to check that the value was stored whether or not
        // a notice is expected.
        NodeField* stored = style->GetField(style->GetFieldIndex(row.field));
        if (auto* strings = dynamic_cast<MFString*>(stored)) {
            const auto* sent = dynamic_cast<MFString*>(value.get());
            // A URL list is a different field type, so the cast gives null and the stored strings
            // are compared with the literal the row appended.
            EXPECT_EQ(strings->GetValue(), sent ? sent->GetValue() : std::vector<std::string>{"TYPEWRITER"});
        } else {
            EXPECT_TRUE(stored->Equals(*value));
        }
        using Changes = std::vector<std::pair<uint16_t, uint16_t>>;
        // The whole list is compared, so a repeated notice fails as much as a missing one.
        const Changes expected = row.code < 0 ? Changes{} : Changes{{64, static_cast<uint16_t>(row.code)}};
        EXPECT_EQ(first.changes, expected);
        EXPECT_EQ(second.changes, expected);
        // Both recorders let go of the style while all three are alive; at the end of the pass
        // they are destroyed before it.
        first.held.SetNode(nullptr);
        second.held.SetNode(nullptr);
    }
}

} // namespace
