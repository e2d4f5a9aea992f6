/*
 * Checks the shader nodes whose field table belongs to the single node and grows as fields are
 * declared. Built-in fields take the first indices and declared fields follow, so a field's index
 * stays the key for setting values and for recording changes. Once a render cache is attached, a
 * delivered value marks its index in a set of changed fields; a ShaderProgram records into the
 * cache of the ProgramShader that lists it. The remaining tests cover how type text becomes a
 * shader kind, what a clone takes along, and how url lists are delivered.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/PackagedShader.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/appearance/ShaderPart.h"
#include "nodes/appearance/ShaderProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace core::appearance_test {
namespace {

// Names come out in table order, so a name's position in the result is its field index.
std::vector<std::string> FieldNames(const NodeData& data) {
    std::vector<std::string> names;
    for (const FieldData* entry : data.GetEntries())
        names.push_back(entry->GetName());
    return names;
}

struct ShaderNodesTest : ::testing::Test {
    AppearanceTestEnv env;
};

TEST_F(ShaderNodesTest, PerNodeTablesListBuiltInsThenDeclaredFields) {
    struct Case {
        const char* name;
        int typeNumber;
        std::vector<std::string> builtIns;
        std::vector<int> types;
        uint16_t urlIndex;
    };
    // The url index is the place of "url" in the built-in names: 2 for PackagedShader, 1 for
    // ShaderProgram. ComposedShader has no such field and answers 0xFFFF.
    const Case cases[] = {
        {"ComposedShader",
         NodeTypeComposedShader,
         {"activate", "metadata", "parts", "isSelected", "isValid", "language"},
         {33, 1, 50, 44},
         0xFFFF},
        {"PackagedShader",
         NodeTypePackagedShader,
         {"activate", "metadata", "url", "isSelected", "isValid", "language"},
         {33, 1, 50, 44, 62},
         2},
        {"ShaderProgram",
         NodeTypeShaderProgram,
         {"metadata", "url", "type", "geometryInputType", "geometryOutputType", "geometryVerticesOut"},
         {33, 44, 62},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The registry's description has the name only: a node's fields are its own.
        ASSERT_NE(env.table.GetNodeData(c.typeNumber), nullptr);
        EXPECT_EQ(env.table.GetNodeData(c.typeNumber)->GetEntryCount(), 0u);

        SPtr<NodeBase> node = env.Make(c.name);
        ASSERT_TRUE(node);
        // The shader interface is reached from a NodeBase pointer at run time; a node without it
        // gives null, which the next check turns into a stop before any use.
        auto* shader = dynamic_cast<ProgrammableShaderInterface*>(node.Get());
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(FieldNames(*node->GetNodeData()), c.builtIns);
        EXPECT_EQ(shader->GetBuiltInFieldCount(), 6);
        EXPECT_EQ(shader->GetUrlFieldIndex(), c.urlIndex);
        std::vector<int> types;
        node->GetTypes(types);
        EXPECT_EQ(types, c.types);

        // Six built-ins occupy indices 0 to 5, so the first declared field gets 6 and the second
        // gets 7.
        EXPECT_TRUE(shader->AddInputOutputField(FieldCode::SFFloat, "scale"));
        EXPECT_TRUE(shader->AddInitializeField(FieldCode::MFVec3f, "points"));
        EXPECT_EQ(node->GetFieldIndex("scale"), 6);
        EXPECT_EQ(node->GetFieldIndex("points"), 7);
        EXPECT_NE(node->GetField(7), nullptr);
        EXPECT_EQ(node->GetNodeData()->GetEntry(7)->GetAccessCode(), AccessCode::InitializeOnly);

        // A taken name, built-in or declared, changes nothing.
        EXPECT_FALSE(shader->AddInputField(FieldCode::SFString, c.builtIns[5]));
        EXPECT_FALSE(shader->AddOutputField(FieldCode::SFInt32, "scale"));
        // Both refused calls asked for a type and access unlike the existing field's, so the name
        // alone decides. The count stays at 6 + 2 = 8.
        EXPECT_EQ(node->GetNodeData()->GetEntryCount(), 8u);
    }
}

TEST_F(ShaderNodesTest, ComposedShaderMarksDeliveredFieldsOnlyWithARenderCache) {
    SPtr<ComposedShader> shader = env.Make<ComposedShader>("ComposedShader");
    ASSERT_TRUE(shader->AddInputOutputField(FieldCode::SFFloat, "intensity"));
    // Index 6 is the declared field, right after the six built-ins.
    EventLog events;
    events.Watch(*shader->GetField(6), "intensity");

    SF<float> value(0.5f);
    // Without a cache the value is still stored and its event still sent; just the recording is
    // left out.
    shader->SetField(6, &value);
    EXPECT_EQ(static_cast<SF<float>*>(shader->GetField(6))->GetValue(), 0.5f);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"intensity"});

    // The node takes ownership of the cache, so the reference below is good for as long as this
    // cache stays attached.
    shader->SetRenderCache(std::make_unique<ComposedShaderRenderCache>());
    ChangedFieldSet& changed = shader->GetRenderCache()->changedFields;
    // Marking 2 in a new set makes it cover 0 to 2 and marks all three; clearing 2 then leaves 0
    // and 1. Delivering to field 6 stretches the set to seven entries and marks 3 to 6, so 2 is
    // the one field left unmarked.
    changed.Mark(2);
    changed.Clear(2);
    shader->SetField(6, &value);
    // The set grows to reach the index, and the fields it never covered count as changed too.
    EXPECT_EQ(changed.GetSize(), 7u);
    EXPECT_FALSE(changed.IsMarked(2));
    for (uint16_t i : {0, 1, 3, 4, 5, 6})
        EXPECT_TRUE(changed.IsMarked(i)) << i;

    // A value of another type is not stored and marks nothing.
    changed.Clear(6);
    SF<std::string> wrong(std::string("x"));
    shader->SetField(6, &wrong);
    EXPECT_FALSE(changed.IsMarked(6));
    // This one event belongs to the second delivery of 0.5, which shows that an equal value is
    // still announced. The string added none.
    EXPECT_EQ(events.Take(), std::vector<std::string>{"intensity"});
}

TEST_F(ShaderNodesTest, ProgramsReportChangesPerStageToTheirProgramShader) {
    SPtr<ProgramShader> shader = env.Make<ProgramShader>("ProgramShader");
    SPtr<ShaderProgram> program = env.Make<ShaderProgram>("ShaderProgram");
    ASSERT_TRUE(program->AddInputField(FieldCode::SFFloat, "a"));
    // The second declared field lands at index 7, the index used in the checks below.
    ASSERT_TRUE(program->AddInputField(FieldCode::SFFloat, "b"));
    // Being listed here is what links the program to the ProgramShader whose cache it reports to.
    shader->programs.AddNode(program.Get());
    SF<float> value(1.0f);

    // Without a render cache nothing is recorded.
    program->SetField(7, &value);

    shader->SetRenderCache(std::make_unique<ProgramShaderRenderCache>());
    ProgramShaderRenderCache& cache = *shader->GetRenderCache();
    struct Case {
        const char* type;
        bool fragment;
    };
    // Just the exact word FRAGMENT leads to the fragment set. Lower case and GEOMETRY both end up
    // in the vertex set.
    for (const Case c : {Case{"FRAGMENT", true}, Case{"fragment", false}, Case{"GEOMETRY", false}}) {
        SCOPED_TRACE(c.type);
        // Both sets are replaced for each case; otherwise index 7 marked by the first case would
        // still be marked in the next.
        cache.vertexChangedFields = ChangedFieldSet();
        cache.fragmentChangedFields = ChangedFieldSet();
        program->type.SetValueAndNotify(c.type);
        program->SetField(7, &value);
        EXPECT_EQ(cache.fragmentChangedFields.IsMarked(7), c.fragment);
        EXPECT_EQ(cache.vertexChangedFields.IsMarked(7), !c.fragment);
    }

    // Deliveries to a program's own fields do not count as a change of the program list.
    EXPECT_EQ(cache.programListChanged, 0);
    MFGenericNode list(nullptr);
    list.AddNode(program.Get());
    // Delivering a list replaces the old one, so the count stays at 1, but the change is recorded
    // even though the same program is in it.
    env.Set(*shader, "programs", list);
    EXPECT_EQ(cache.programListChanged, 1);
    EXPECT_EQ(shader->programs.GetCount(), 1u);
}

TEST_F(ShaderNodesTest, ShaderKindComesFromTheExactTypeKeyword) {
    struct Case {
        const char* type;
        ShaderKind kind;
        bool reported;
    };
    const Case cases[] = {
        {"VERTEX", ShaderKind::Vertex, false},
        {"FRAGMENT", ShaderKind::Fragment, false},
        {"GEOMETRY", ShaderKind::Geometry, false},
        {"TESS_CONTROL", ShaderKind::TessControl, false},
        {"TESS_EVALUATION", ShaderKind::TessEvaluation, false},
        {"PIXEL", ShaderKind::Vertex, true},
        {"geometry", ShaderKind::Vertex, true},
    };
    // New nodes for each case, so a kind parsed from one keyword cannot carry over into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SPtr<ShaderPart> part = env.Make<ShaderPart>("ShaderPart");
        SPtr<ShaderProgram> program = env.Make<ShaderProgram>("ShaderProgram");
        env.TakeLog();
        part->type.SetValueAndNotify(c.type);
        program->type.SetValueAndNotify(c.type);
        // The kind is read after an explicit update that parses the type text. An unknown word
        // yields Vertex together with a warning.
        part->UpdateShaderKind();
        program->UpdateShaderKind();
        EXPECT_EQ(part->GetShaderKind(), c.kind);
        EXPECT_EQ(program->GetShaderKind(), c.kind);
        const std::string log = env.TakeLog();
        // The warnings begin with the node's type name, so one log can be searched for both. For
        // the valid keywords the same search has to find nothing.
        EXPECT_EQ(log.find(std::string("ShaderPart: Unknown shader type: ") + c.type) != std::string::npos,
                  c.reported);
        EXPECT_EQ(log.find(std::string("ShaderProgram: Unknown shader type: ") + c.type) != std::string::npos,
                  c.reported);
    }
}

TEST_F(ShaderNodesTest, CloneKeepsDeclarationsValuesAndKind) {
    SPtr<ComposedShader> shader = env.Make<ComposedShader>("ComposedShader");
    // The two declared fields get indices 6 and 7; the value set below goes to "gain".
    ASSERT_TRUE(shader->AddInitializeField(FieldCode::SFFloat, "gain"));
    ASSERT_TRUE(shader->AddOutputField(FieldCode::MFString, "names"));
    static_cast<SF<float>*>(shader->GetField(6))->SetValueAndNotify(2.5f);
    shader->GetLanguageField().SetValueAndNotify("GLSL");
    shader->SetRenderCache(std::make_unique<ComposedShaderRenderCache>());

    SPtr<ComposedShader> copy(static_cast<ComposedShader*>(shader->Clone(nullptr, nullptr)));
    ASSERT_TRUE(copy);
    const NodeData& a = *shader->GetNodeData();
    const NodeData& b = *copy->GetNodeData();
    ASSERT_EQ(b.GetEntryCount(), a.GetEntryCount());
    // Entries are compared index by index, because values are addressed by index and a reordered
    // copy would read the wrong field.
    for (uint16_t i = 0; i < a.GetEntryCount(); ++i) {
        EXPECT_EQ(b.GetEntry(i)->GetName(), a.GetEntry(i)->GetName());
        EXPECT_EQ(b.GetEntry(i)->GetTypeCode(), a.GetEntry(i)->GetTypeCode());
        EXPECT_EQ(b.GetEntry(i)->GetAccessCode(), a.GetEntry(i)->GetAccessCode());
    }
    // Different addresses show that the copy has storage of its own; the value must be equal all
    // the same.
    EXPECT_NE(copy->GetField(6), shader->GetField(6));
    EXPECT_EQ(static_cast<SF<float>*>(copy->GetField(6))->GetValue(), 2.5f);
    EXPECT_EQ(copy->GetLanguageField().GetValue(), "GLSL");
    // The cache stays with the original, so a clone starts without one.
    EXPECT_EQ(copy->GetRenderCache(), nullptr);

    SPtr<ShaderProgram> program = env.Make<ShaderProgram>("ShaderProgram");
    program->type.SetValueAndNotify("FRAGMENT");
    // The kind is parsed before cloning and no update is called on the copy, so Fragment has to
    // come out of Clone.
    program->UpdateShaderKind();
    SPtr<ShaderProgram> programCopy(static_cast<ShaderProgram*>(program->Clone(nullptr, nullptr)));
    EXPECT_EQ(programCopy->GetShaderKind(), ShaderKind::Fragment);
}

TEST_F(ShaderNodesTest, UrlFieldsTakeUrlListsAndStrings) {
    SPtr<ShaderPart> part = env.Make<ShaderPart>("ShaderPart");
    SPtr<PackagedShader> packaged = env.Make<PackagedShader>("PackagedShader");
    // The same list goes to one node by field name and to the other by url index. Its entries can
    // be a file name or shader source; each counts as one entry.
    MFString source(std::vector<std::string>{"shader.vert", "void main() {}"});
    env.Set(*part, "url", source);
    packaged->SetField(packaged->GetUrlFieldIndex(), &source);
    EXPECT_EQ(part->url.GetCount(), 2u);
    EXPECT_EQ(packaged->url.GetCount(), 2u);

    // isSelected and isValid stay FALSE; activate is stored.
    SF<bool> on(true);
    env.Set(*packaged, "activate", on);
    EXPECT_TRUE(packaged->GetActivateField().GetValue());
    EXPECT_FALSE(packaged->GetIsValidField().GetValue());
}

} // namespace
} // namespace core::appearance_test
