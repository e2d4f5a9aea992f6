/*
 * Checks how fog type strings become modes, and which repeat defaults textures start with. The fog
 * part feeds strings to one node and reads its mode and the log. The texture part builds nodes
 * under different compatibility versions and compares their repeat fields.
 */
#include "AbstractTestNodes.h"

#include "core/abstract/FogInterface.h"
#include "core/abstract/Texture2DBase.h"
#include "core/abstract/Texture3DBase.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

class FogNode : public test::Concrete<NodeBase>, public FogInterface {
public:
    explicit FogNode(RootContext* context) : Concrete<NodeBase>(context) {}
    // Gives the interface access to the node it is mixed into.
    NodeBase* GetNode() override { return this; }
    using NodeBase::GetTypes;
    using NodeBase::IsOfType;
};

TEST(FogInterface, ParsesTheFourFogTypesExactly) {
    test::TestContext context;
    FogNode fog(&context);
    EXPECT_EQ(fog.GetFogMode(), FogInterface::Linear);
    EXPECT_EQ(fog.GetFogTypeField().GetValue(), "LINEAR");

    // The order of the rows matters because one node is reused. An unknown type leaves the mode
    // alone, so after OGLEXP2 sets 3, both "linear" and "LINEAR " with its trailing space still
    // show 3.
    struct Case {
        const char* type;
        int mode;
        const char* log;
    } cases[] = {
        {"OGLEXP2", 3, ""},
        {"linear", 3, "CONTENT: FogInterface: Unknown fog type: linear"},
        {"LINEAR ", 3, "CONTENT: FogInterface: Unknown fog type: LINEAR "},
        {"EXPONENTIAL", 1, ""},
        {"OGLEXP", 2, ""},
        {"LINEAR", 0, ""},
    };
    for (const Case& c : cases) {
        fog.GetFogTypeField().GetValue() = c.type;
        fog.ParseFogType();
        EXPECT_EQ(fog.GetFogMode(), c.mode) << c.type;
        std::string log = context.TakeLog();
        // An empty expectation means that nothing at all was logged; otherwise the message only
        // has to appear somewhere in the log.
        if (*c.log)
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        else
            EXPECT_EQ(log, "") << c.type;
    }
}

class Texture3D : public Texture3DBase {
public:
    using Texture3DBase::Texture3DBase;
    void SetTextureProperties(NodeField*) override {}
    NodeField* GetTextureProperties() override { return nullptr; }
};

class Texture2D : public Texture2DBase {
public:
    void SetTextureProperties(NodeField*) override {}
    NodeField* GetTextureProperties() override { return nullptr; }
    int GetImageWidth() const override { return 0; }
    int GetImageHeight() const override { return 0; }
};

TEST(TextureBases, RepeatDefaultsFollowTheCompatibilityVersion) {
    Registry registry;
    registry.SetSetting("config/interface/contentWarnings", true);
    registry.ReadInterfaceSettings();
    struct Case {
        float version;
        bool repeat;
    } cases[] = {{2.2f, true}, {2.3f, false}, {3.0f, false}};
    for (const Case& c : cases) {
        // Set before the texture is built, since the defaults are chosen during construction: 2.2
        // gives true, 2.3 already gives false.
        registry.SetCompatibilityVersion(c.version);
        Texture3D texture(&registry);
        EXPECT_EQ(texture.GetRepeatSField().GetValue(), c.repeat) << c.version;
        EXPECT_EQ(texture.GetRepeatTField().GetValue(), c.repeat) << c.version;
        EXPECT_EQ(texture.GetRepeatRField().GetValue(), c.repeat) << c.version;
    }
    registry.ResetCompatibilityVersion();
    EXPECT_FALSE(Texture3D(&registry).GetRepeatSField().GetValue());

    // Built without a browser context, so no version applies and both repeats start true.
    Texture2D texture;
    EXPECT_TRUE(texture.GetRepeatSField().GetValue());
    EXPECT_TRUE(texture.GetRepeatTField().GetValue());
    std::vector<int> types;
    texture.GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{55, 56}));
    texture.ReportLoadFailure(&registry);
    EXPECT_NE(registry.TakeLogText().find("CONTENT: unable to load texture"), std::string::npos);
}

} // namespace
