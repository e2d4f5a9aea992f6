/*
 * Checks how a Text node gets its bounding box and how changes reach its render cache.
 * UpdateBounds first estimates the box from byte counts, font style and justification;
 * SetLayoutBounds later replaces the estimate with a measured box, which lasts until the text is
 * changed. SetLayoutOutputs fills the output fields and is watched through an EventLog. The last
 * test follows changes to the text and its font style into the flags of a TextRenderFlags object.
 */
#include "GeometryTestEnv.h"
#include "core/abstract/EventLog.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTableNode.h"
#include "nodes/geometry/FontStyle.h"
#include "nodes/geometry/Text.h"
#include "render/caches/TextRenderFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

// A screen-aligned font style as the estimate sees it: its type number and `cullable`.
class TestScreenFontStyle : public FieldTableNode<TestScreenFontStyle, NodeBase> {
public:
    TestScreenFontStyle(RootContext* context, bool isCullable) : FieldTableNode(context) {
        SetNodeType(179);
        cullable.GetValue() = isCullable;
        // One table for all instances, built on first use and kept until the program ends, since
        // the node is given its address.
        static FieldTable<TestScreenFontStyle> table = [] {
            FieldTable<TestScreenFontStyle> t;
            t.SetName("ScreenFontStyle");
            t.AddEntry(FieldCode::SFBool, "cullable", AccessCode::InitializeOnly,
                       &TestScreenFontStyle::cullable);
            return t;
        }();
        SetFieldTable(&table);
    }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}

    SF<bool> cullable;
};

// Joins a Text with a font style that is made on demand. It keeps a reference to the environment,
// which must outlive it.
struct TextFixture {
    explicit TextFixture(GeometryTestEnv& env) : env(env), text(env.Make<Text>("Text")) {}
    // Creates and attaches the style on the first call and returns the same one afterwards. A row
    // that never calls it tests a Text without any font style.
    FontStyle& Style() {
        if (!style) {
            style = env.Make<FontStyle>("FontStyle");
            text->fontStyle.SetNode(style.Get());
        }
        return *style;
    }
    // Replaces the whole list. The first entry places the text along the line, the second across
    // the lines; a missing second entry leaves the first line standing on the origin.
    void Justify(std::vector<std::string> values) {
        Style().GetJustifyField().GetValue() = std::move(values);
    }

    GeometryTestEnv& env;
    SPtr<Text> text;
    SPtr<FontStyle> style;
};

// setup runs after the lines are stored and before the bounds are computed, so it may adjust both
// the text and its style.
struct EstimateRow {
    const char* what;
    std::vector<std::string> lines;
    std::function<void(TextFixture&)> setup;
    Vec3<float> size;
    Vec3<float> centre;
};

TEST(TextTest, EstimateFollowsBytesFontAndJustification) {
    // A line is as wide as its bytes times the size: "abcde" gives 5, and "ab" at size 2 gives 4.
    // Without a second justify entry the top edge lies one size above the origin, so n lines of
    // size s are centred at s - n * s / 2: 0.5 for one line, -0.5 for three, and 1 for none.
    const std::vector<EstimateRow> rows = {
        {"no font style", {"abcde"}, [](TextFixture&) {}, {5, 1, 0}, {2.5f, 0.5f, 0}},
        {"middle middle",
         {"abcde"},
         [](TextFixture& f) {
             f.Justify({"MIDDLE", "MIDDLE"});
         },
         {5, 1, 0},
         {0, 0, 0}},
        {"end begin right to left",
         {"abcde"},
         [](TextFixture& f) {
             // END puts the text before the origin and right to left mirrors it back, so x is 2.5
             // as in the plain case. BEGIN as second entry hangs the line below the origin, which
             // moves y from 0.5 to -0.5.
             f.Justify({"END", "BEGIN"});
             f.Style().GetLeftToRightField().GetValue() = false;
         },
         {5, 1, 0},
         {2.5f, -0.5f, 0}},
        {"unknown justify counts as begin",
         {"abcde"},
         [](TextFixture& f) { f.Justify({"LEFT"}); },
         {5, 1, 0},
         {2.5f, 0.5f, 0}},
        {"length replaces the extent",
         {"abc", "abc", "abc"},
         [](TextFixture& f) {
             // The first line is stretched from 3 to 10 and sets the width of the box. The entries
             // 0 and -1 must not disturb that result.
             f.text->length.GetValue() = {10, 0, -1};
         },
         {10, 3, 0},
         {5, -0.5f, 0}},
        {"maxExtent widens",
         {"abcde"},
         [](TextFixture& f) { f.text->maxExtent.GetValue() = 8; },
         {8, 1, 0},
         {4, 0.5f, 0}},
        {"maxExtent never narrows",
         {"abcde"},
         [](TextFixture& f) { f.text->maxExtent.GetValue() = 3; },
         {5, 1, 0},
         {2.5f, 0.5f, 0}},
        {"two-byte characters count twice",
         {"\xc3\xa9\xc3\xa9"},
         [](TextFixture&) {},
         {4, 1, 0},
         {2, 0.5f, 0}},
        {"size scales", {"ab"}, [](TextFixture& f) { f.Style().size.GetValue() = 2; }, {4, 2, 0}, {2, 1, 0}},
        {"vertical lines",
         {"ab", "abc"},
         [](TextFixture& f) {
             // The two lines become columns. With a spacing of 2 they take 2 * 2 = 4 in width, and
             // the longer one runs 3 * 2 = 6 downwards from the origin, which puts the centre at y
             // = -3.
             f.Style().GetHorizontalField().GetValue() = false;
             f.Style().GetSpacingField().GetValue() = 2;
         },
         {4, 6, 0},
         {2, -3, 0}},
        {"empty string", {}, [](TextFixture&) {}, {0, 0, 0}, {0, 1, 0}},
    };
    GeometryTestEnv env;
    for (const EstimateRow& row : rows) {
        SCOPED_TRACE(row.what);
        TextFixture f(env);
        f.text->string.GetValue() = row.lines;
        row.setup(f);
        EXPECT_TRUE(f.text->UpdateBounds());
        Vec3<float> size, centre;
        f.text->GetBBoxSize(size);
        f.text->GetBBoxCenter(centre);
        EXPECT_EQ(size, row.size);
        EXPECT_EQ(centre, row.centre);
        EXPECT_TRUE(f.text->IsBoundsApproximate());
    }
}

TEST(TextTest, ScreenFontStylesGiveAPointBoxAndMayForbidCulling) {
    GeometryTestEnv env;
    for (bool cullable : {true, false}) {
        SPtr<Text> text = env.Make<Text>("Text");
        text->string.GetValue() = {"abc"};
        // The temporary SPtr is gone at the end of this statement; from then on the node lives
        // through the reference held by fontStyle.
        text->fontStyle.SetNode(SPtr<NodeBase>(new TestScreenFontStyle(&env.context, cullable)).Get());
        text->UpdateBounds();
        Vec3<float> size, centre(9, 9, 9);
        text->GetBBoxSize(size);
        text->GetBBoxCenter(centre);
        // The text has three bytes, yet the box is a tiny fixed one at the origin: its size does
        // not follow the string with such a style.
        EXPECT_EQ(size, Vec3<float>(0.0001f, 0.0001f, 0));
        EXPECT_EQ(centre, Vec3<float>());
        // A style that is not cullable must raise FlagPreprocess on the text, and a cullable one
        // must leave it unset.
        EXPECT_EQ(text->HasFlag(NodeBase::FlagPreprocess), !cullable);
    }
}

TEST(TextTest, MeasuredLayoutReplacesTheEstimateOnce) {
    GeometryTestEnv env;
    SPtr<Text> text = env.Make<Text>("Text");
    test::EventLog log;
    // Watches the three outputs from the start, so the first Take below also covers the estimate
    // and the measured box.
    log.Watch(text->textBounds, "textBounds");
    log.Watch(text->lineBounds, "lineBounds");
    log.Watch(text->origin, "origin");
    text->string.GetValue() = {"abcde"};
    text->UpdateBounds();

    text->SetLayoutBounds({1, 2, 3}, {4, 5, 6});
    // Arguments are centre, then size. This second call must have no effect, because the box is no
    // longer an estimate; the checks below still find the values of the first.
    text->SetLayoutBounds({7, 7, 7}, {7, 7, 7});
    Vec3<float> size, centre;
    text->GetBBoxSize(size);
    text->GetBBoxCenter(centre);
    EXPECT_EQ(centre, Vec3<float>(1, 2, 3));
    EXPECT_EQ(size, Vec3<float>(4, 5, 6));
    EXPECT_FALSE(text->IsBoundsApproximate());
    // The measured box stays until the text changes.
    text->UpdateBounds();
    text->GetBBoxSize(size);
    EXPECT_EQ(size, Vec3<float>(4, 5, 6));
    // Delivered through the handler, which makes the measured box invalid. The new estimate takes
    // its width of 9 from length instead of the 5 bytes.
    MF<float> length(std::vector<float>{9});
    GeometryTestEnv::Set(*text, "length", length);
    text->UpdateBounds();
    text->GetBBoxSize(size);
    EXPECT_EQ(size, Vec3<float>(9, 1, 0));
    EXPECT_TRUE(text->IsBoundsApproximate());

    // Neither estimating nor setting the measured box may send an output event.
    EXPECT_EQ(log.Take(), std::vector<std::string>{});
    text->SetLayoutOutputs({4, 5}, {{4, 1}}, {-1, -0.5f, 0});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"textBounds", "lineBounds", "origin"}));
    // Equal values send nothing. When just the line list differs, as in the call after this,
    // lineBounds is the one event; Take empties the log, so each check sees the events since the
    // last.
    text->SetLayoutOutputs({4, 5}, {{4, 1}}, {-1, -0.5f, 0});
    EXPECT_EQ(log.Take(), std::vector<std::string>{});
    text->SetLayoutOutputs({4, 5}, {{4, 1}, {2, 1}}, {-1, -0.5f, 0});
    EXPECT_EQ(log.Take(), std::vector<std::string>{"lineBounds"});
    EXPECT_EQ(text->lineBounds.GetValue().size(), 2u);
}

TEST(TextTest, InputsAndFontStyleChangesReachTheCache) {
    GeometryTestEnv env;
    SPtr<Text> text = env.Make<Text>("Text");
    SPtr<FontStyle> style = env.Make<FontStyle>("FontStyle");
    // Owned by the text from the next line on; the raw pointer is kept to read the flags.
    auto* cache = new TextRenderFlags();
    text->SetRenderCache(std::unique_ptr<TextRenderFlags>(cache));
    text->UpdateBounds();
    cache->Clear();

    MFString lines(std::vector<std::string>{"hello"});
    GeometryTestEnv::Set(*text, "string", lines);
    EXPECT_EQ(text->string.GetValue(), lines.GetValue());
    EXPECT_EQ(cache->stringChanged, 1);
    EXPECT_EQ(cache->rebuildAll, 0);
    EXPECT_TRUE(text->HasFlag(NodeBase::FlagChanged));

    cache->Clear();
    // A new font style arrives as a node field, in the same way as any other value.
    SFNodeDataType<47> held(nullptr);
    held.SetNode(style.Get());
    GeometryTestEnv::Set(*text, "fontStyle", held);
    EXPECT_EQ(text->fontStyle.GetNode(), style.Get());
    EXPECT_EQ(cache->stringChanged, 0);
    // Each flag counts 1, so the sum of 6 means that all six are set. A different style may differ
    // in everything but the string.
    EXPECT_EQ(cache->rebuildAll + cache->familyChanged + cache->justifyChanged + cache->styleChanged +
                  cache->typeChanged + cache->sizeChanged,
              6);

    // Changes inside the style set one flag each and leave the estimate alone.
    const std::vector<std::pair<const char*, TextRenderFlags::Flag>> fields = {
        {"justify", &TextRenderFlags::justifyChanged},
        {"family", &TextRenderFlags::familyChanged},
    };
    // Clears the FlagChanged left by the new font style; otherwise the checks in the loop could
    // not tell whether a style change sets it.
    text->UpdateBounds();
    for (const auto& [name, flag] : fields) {
        cache->Clear();
        MFString value(std::string("END"));
        // The value goes to the style, not to the text. The flag on the text's cache shows that
        // the style passed the change on to its holder.
        GeometryTestEnv::Set(*style, name, value);
        EXPECT_EQ(cache->*flag, 1) << name;
        EXPECT_EQ(cache->rebuildAll, 0) << name;
        EXPECT_FALSE(text->HasFlag(NodeBase::FlagChanged)) << name;
    }
    const std::vector<std::pair<uint16_t, TextRenderFlags::Flag>> codes = {
        {2, &TextRenderFlags::styleChanged},
        {3, &TextRenderFlags::typeChanged},
        {4, &TextRenderFlags::sizeChanged},
        {5, &TextRenderFlags::sizeChanged}};
    for (const auto& [code, flag] : codes) {
        cache->Clear();
        // Calls the notification directly, without changing a field. Codes 4 and 5 end in the same
        // flag.
        text->OnChildChanged(64, code);
        EXPECT_EQ(cache->*flag, 1) << code;
    }
    cache->Clear();
    // Code 6, a notification with another first number, and a new maxExtent must all leave the
    // cache flags at zero.
    text->OnChildChanged(64, 6);
    text->OnChildChanged(29, 0);
    SF<float> extent(3.0f);
    GeometryTestEnv::Set(*text, "maxExtent", extent);
    EXPECT_EQ(cache->rebuildAll + cache->stringChanged + cache->familyChanged + cache->justifyChanged +
                  cache->styleChanged + cache->typeChanged + cache->sizeChanged,
              0);
}

} // namespace
