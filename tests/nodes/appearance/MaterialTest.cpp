#include "AppearanceTestEnv.h"

#include "core/fields/SF.h"
#include "core/math/Color3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

using C3 = Color3<float>;

struct ValidateCase {
    std::vector<std::pair<const char*, float>> floats;
    std::vector<std::pair<const char*, C3>> colors;
    std::optional<std::string> message;
};

// The first failing check in field order is the one reported; the bounds are inclusive and NaN passes.
TEST(MaterialTest, ValidateReportsTheFirstValueOutsideTheUnitRange) {
    const float nan = std::nanf("");
    const std::vector<ValidateCase> cases = {
        {{}, {}, std::nullopt},
        {{{"ambientIntensity", 1.0f}, {"transparency", 0.0f}},
         {{"specularColor", C3(0, 1, 0)}},
         std::nullopt},
        {{{"shininess", -1.0f}},
         {{"diffuseColor", C3(0.5f, 1.2f, 0.5f)}},
         "diffuseColor values outside valid range [0,1]"},
        {{{"ambientIntensity", 1.5f}},
         {{"diffuseColor", C3(2, 2, 2)}},
         "ambientIntensity outside valid range [0,1]"},
        {{}, {{"emissiveColor", C3(0, 0, -0.1f)}}, "emissiveColor values outside valid range [0,1]"},
        {{{"shininess", 1.01f}}, {}, "shininess outside valid range [0,1]"},
        {{}, {{"specularColor", C3(1.5f, 0, 0)}}, "specularColor values outside valid range [0,1]"},
        {{{"transparency", -0.5f}}, {}, "transparency outside valid range [0,1]"},
        {{{"ambientIntensity", nan}, {"transparency", nan}}, {{"diffuseColor", C3(nan, 0, 0)}}, std::nullopt},
    };
    AppearanceTestEnv env;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        SPtr<NodeBase> material = env.Make("Material");
        for (const auto& [name, value] : cases[i].floats) {
            SF<float> field(value);
            AppearanceTestEnv::Set(*material, name, field);
        }
        for (const auto& [name, value] : cases[i].colors) {
            SF<C3> field(value);
            AppearanceTestEnv::Set(*material, name, field);
        }
        EXPECT_EQ(material->Validate(), cases[i].message);
    }
}

TEST(MaterialTest, ValuesOutsideTheRangeAreKeptAndTwoSidedAcceptsThem) {
    AppearanceTestEnv env;
    SPtr<NodeBase> material = env.Make("Material");
    SF<float> high(3.0f);
    AppearanceTestEnv::Set(*material, "shininess", high);
    ASSERT_TRUE(material->Validate().has_value());
    EXPECT_TRUE(AppearanceTestEnv::Get(*material, "shininess")->Equals(high));

    SPtr<NodeBase> twoSided = env.Make("TwoSidedMaterial");
    SF<float> back(2.0f);
    AppearanceTestEnv::Set(*twoSided, "backTransparency", back);
    EXPECT_EQ(twoSided->Validate(), std::nullopt);
    EXPECT_TRUE(AppearanceTestEnv::Get(*twoSided, "backTransparency")->Equals(back));
}

} // namespace
