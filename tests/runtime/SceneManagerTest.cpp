/*
 * Checks where the viewer ends up when viewpoints are bound, navigation settings are applied, the
 * view is reset or the avatar is moved. The world position combines the bound viewpoint with the
 * avatar's own offset, so many tests read both to tell which of them changed. Binding may start a
 * transition that Step then carries forward, while MoveAvatar applies turns at once and leaves
 * translation for the next update. The expected numbers are worked out by hand from the small
 * worlds written in each test.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "core/abstract/NavigationInfoBase.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "nodes/structure/NavigationInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace {

using core::Quaternion;
using core::Vec3;
using runtimetest::ExpectNear;
using runtimetest::RuntimeTestEnv;

// Tests that start with this header get X3D behaviour. It differs from VRML in ways the tests rely
// on, such as the default flight between viewpoints and the mode that ANY selects.
const char* kX3DHeader = "#X3D V3.0 utf8\nPROFILE Immersive\n";

// Counts whole lines that equal the text, so a longer message containing it does not count. A
// trailing carriage return is removed first, which makes both styles of line ending match.
int CountLines(const std::string& log, const std::string& line) {
    std::istringstream lines(log);
    int count = 0;
    for (std::string text; std::getline(lines, text);) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        count += text == line;
    }
    return count;
}

// --- Upward transform walk -----------------------------------------------------------------------

TEST(CalcUpVisitorTest, ViewpointUnderTransformMapsBothWaysAndKeepsTheRotation) {
    RuntimeTestEnv env(std::string(kX3DHeader) +
                       "Transform { translation 1 2 3 rotation 0 1 0 1.5707963 scale 2 2 2\n"
                       "  children DEF V Viewpoint { position 0 0 5 } }\n"
                       "DEF A Transform { translation 5 0 0 children DEF S Shape {} }\n"
                       "Transform { translation 0 7 0 children USE S }\n"
                       "Transform { translation 0 0 4 children Billboard { axisOfRotation 0 1 0 children DEF B Shape {} } }\n");
    core::CalcUpVisitor up(true, true, true, true);
    up.WalkFrom(*env.Node("V"));
    Vec3<float> origin;
    up.forwardMatrix.TransformPoint(origin);
    // From the inside out: the viewpoint's (0, 0, 5) is scaled by 2 to (0, 0, 10), turned a
    // quarter about y to (10, 0, 0), and moved by (1, 2, 3) to (11, 2, 3).
    ExpectNear(origin, {11, 2, 3});
    up.inverseMatrix.TransformPoint(origin);
    ExpectNear(origin, {0, 0, 0});
    Vec3<float> forward(0, 0, -1);
    up.forwardRotation.RotateVector(forward);
    // The same quarter turn takes the view direction from -z to -x. Scale and translation play no
    // part in the rotation.
    ExpectNear(forward, {-1, 0, 0});
    (up.inverseRotation * up.forwardRotation).RotateVector(forward);
    // The inverse rotation times the forward one is the identity, so the vector already turned
    // stays as it is.
    ExpectNear(forward, {-1, 0, 0});

    // A shared node is placed through the parent linked first; a Billboard passes without turning.
    for (const auto& [name, expected] : {std::pair<const char*, Vec3<float>>{"S", {5, 0, 0}}, {"B", {0, 0, 4}}}) {
        // The visitor is used again for each name, so it must be reset or the previous walk would
        // still be in its matrices. Only the forward matrix is asked for, and only that one is
        // read.
        up.Reset(true, false, false, false);
        up.WalkAbove(*env.Node(name));
        Vec3<float> p;
        up.forwardMatrix.TransformPoint(p);
        ExpectNear(p, expected);
    }
}

// --- Viewpoint binding -----------------------------------------------------------------------------

TEST(SceneManagerTest, JumpFalseKeepsTheViewAndAPopReturnsToTheCoveredPose) {
    RuntimeTestEnv env(std::string(kX3DHeader) + "DEF A Viewpoint { position 0 0 10 }\n"
                                                 "DEF B Viewpoint { position 5 0 0 jump FALSE }\n"
                                                 "DEF C Viewpoint { position 0 0 -10 }\n");
    env.Step(1.0f, 2);
    ExpectNear(env.WorldPosition(), {0, 0, 10});
    env.Avatar().SetPosition({1, 0, 0});

    env.Bind("B");
    EXPECT_FALSE(env.Avatar().IsTransitionRunning());
    // With jump FALSE the viewer stays at (1, 0, 10) in the world. B is at (5, 0, 0), so the
    // avatar's offset becomes (1 - 5, 0, 10 - 0) = (-4, 0, 10).
    ExpectNear(env.Avatar().GetPosition(), {-4, 0, 10});
    ExpectNear(env.WorldPosition(), {1, 0, 10});

    env.Bind("C"); // an X3D world flies linearly for 1 s
    env.Step(0.5f);
    // Halfway between (1, 0, 10) and (0, 0, -10). The flight starts at the visible place, not at
    // B's own position.
    ExpectNear(env.WorldPosition(), {0.5f, 0, 0});
    env.Step(0.5f);
    ExpectNear(env.WorldPosition(), {0, 0, -10});

    // Unbinding C uncovers B. The offset B had when it was covered comes back with it, so the
    // viewer returns to (1, 0, 10) instead of to B's plain position.
    env.Bind("C", false);
    env.Step(1.0f);
    ExpectNear(env.WorldPosition(), {1, 0, 10});
    ExpectNear(env.Avatar().GetPosition(), {-4, 0, 10});
}

TEST(SceneManagerTest, VrmlRouteBindTeleportsAndAMenuChoiceEasesInOneSecond) {
    RuntimeTestEnv env("#VRML V2.0 utf8\nDEF A Viewpoint { position 0 0 10 }\nDEF B Viewpoint { position 10 0 10 }\n");
    ExpectNear(env.WorldPosition(), {0, 0, 10});
    env.Bind("B");
    EXPECT_FALSE(env.Avatar().IsTransitionRunning());
    ExpectNear(env.WorldPosition(), {10, 0, 10});

    // Set before the bind, this turns the teleport that VRML uses by default into an eased flight.
    env.Avatar().m_animateNextBind = true;
    env.Bind("A");
    EXPECT_EQ(env.Avatar().GetTransitionKind(), core::AvatarBase::TransitionEased);
    env.Step(0.25f);
    // The easing is (1 - cos(pi t)) / 2. At t = 0.25 that is 0.1464, so x has gone from 10 to
    // about 8.54; a linear flight would be at 7.5.
    ExpectNear(env.WorldPosition(), {10 - 10 * 0.1464466f, 0, 10});
    env.Step(0.75f);
    ExpectNear(env.WorldPosition(), {0, 0, 10});
    // At progress 1 the viewer is on target but the transition still counts as running. A further
    // step, however short, ends it.
    env.Step(0.01f);
    EXPECT_FALSE(env.Avatar().IsTransitionRunning());
    ExpectNear(env.WorldPosition(), {0, 0, 10});
}

TEST(SceneManagerTest, AnimatedTransitionBlendsFieldOfViewAndReportsCompletion) {
    RuntimeTestEnv env(std::string(kX3DHeader) +
                       "DEF N NavigationInfo { transitionType \"ANIMATE\" transitionTime 2 }\n"
                       "DEF A Viewpoint { position 0 0 10 fieldOfView 0.5 }\n"
                       "DEF B Viewpoint { position 0 0 0 fieldOfView 1.0 }\n");
    env.Step(2.5f);
    auto& info = static_cast<core::NavigationInfo&>(*env.Node("N"));
    // Cleared so that the TRUE at the end must come from the flight to B and not from an earlier
    // bind.
    info.GetTransitionCompleteField().GetValue() = false;
    env.Bind("B");
    EXPECT_DOUBLE_EQ(env.Avatar().GetTransitionDuration(), 2.0);
    env.Step(1.0f);
    ExpectNear(env.WorldPosition(), {0, 0, 5});
    // At half time the easing is exactly one half as well, so the field of view is midway between
    // 0.5 and 1.0, and the position midway between z 10 and z 0.
    EXPECT_NEAR(env.Avatar().GetTransitionFieldOfView(), 0.75f, 1e-5f);
    EXPECT_FALSE(info.GetTransitionCompleteField().GetValue());
    env.Step(1.0f); // progress 1: at the target, not yet complete
    ExpectNear(env.WorldPosition(), {0, 0, 0});
    EXPECT_FALSE(info.GetTransitionCompleteField().GetValue());
    env.Step(1.0f / 60.0f);
    EXPECT_FALSE(env.Avatar().IsTransitionRunning());
    EXPECT_TRUE(info.GetTransitionCompleteField().GetValue());
    ExpectNear(env.WorldPosition(), {0, 0, 0});
}

// The types are tried in order: WARP is logged and passed over, then TELEPORT is used, so B is
// reached without a transition.
TEST(SceneManagerTest, UnknownTransitionTypeIsReportedOnceAndSkipped) {
    RuntimeTestEnv env(std::string(kX3DHeader) +
                       "NavigationInfo { transitionType [\"WARP\" \"TELEPORT\"] }\n"
                       "DEF A Viewpoint { position 0 0 10 }\nDEF B Viewpoint { position 4 0 0 }\n");
    env.Bind("B");
    EXPECT_FALSE(env.Avatar().IsTransitionRunning());
    ExpectNear(env.WorldPosition(), {4, 0, 0});
    EXPECT_EQ(CountLines(env.browser.registry.TakeLogText(), "CONTENT: Unknown transition type: WARP"), 1);
}

// The avatar's offset of 3 is dropped when the viewpoint that is already bound gets bound again,
// and is kept when retainUserOffsets is TRUE.
TEST(SceneManagerTest, RebindingTheBoundViewpointResetsOffsetsUnlessRetained) {
    for (const bool retain : {false, true}) {
        RuntimeTestEnv env(std::string(kX3DHeader) + "DEF A Viewpoint { retainUserOffsets " +
                           (retain ? "TRUE" : "FALSE") + " }\n");
        env.Step(1.0f, 2);
        env.Avatar().SetPosition({3, 0, 0});
        env.Bind("A");
        ExpectNear(env.Avatar().GetPosition(), retain ? Vec3<float>{3, 0, 0} : Vec3<float>{0, 0, 0});
    }
}

// --- Navigation info ---------------------------------------------------------------------------------

TEST(SceneManagerTest, NavigationInfoSetsBodySpeedsDevicesAndIgnoresZeroGravity) {
    RuntimeTestEnv env(std::string(kX3DHeader) +
                       "NavigationInfo { avatarSize 0.5 speed 3 gravity 0 0 0 type [\"FLY\" \"ANY\"]\n"
                       "  navigationDevice [\"DISABLE:ALL\" \"ENABLE:MOUSE\" \"ENABLE:PEN\" \"TOUCH\"] }\n");
    core::Avatar& avatar = env.Avatar();
    // The file gives one size value, which replaces the first; the other two keep their defaults
    // of 1.6 and 0.75.
    ExpectNear(avatar.avatarSize, {0.5f, 1.6f, 0.75f});
    EXPECT_FLOAT_EQ(avatar.speed, 3.0f);
    EXPECT_EQ(avatar.GetNavigationMode(), env.browser.registry.GetNavigationTypeId("FLY"));
    // EXAMINE is not listed, but ANY after FLY allows it while FLY stays the current mode.
    EXPECT_TRUE(avatar.IsNavigationModeAllowed(env.browser.registry.GetNavigationTypeId("EXAMINE")));
    // Device entries apply in order: DISABLE:ALL clears the set, ENABLE:MOUSE adds the mouse, and
    // the two unknown entries change nothing.
    EXPECT_EQ(avatar.GetInputDevices(), core::Avatar::DeviceMouse);
    EXPECT_FLOAT_EQ(avatar.gravityMagnitude, 9.8f);
    // Normalizing a zero gravity vector would divide by zero and put NaN in the direction, which
    // would then spread to whatever uses it.
    EXPECT_TRUE(std::isfinite(avatar.GetGravityDirection().x) && std::isfinite(avatar.GetGravityDirection().y));
    // The later entry wins: ENABLE:ALL restores the mouse that DISABLE:MOUSE has just removed.
    avatar.SetNavigationDevices({"DISABLE:MOUSE", "ENABLE:ALL"});
    EXPECT_EQ(avatar.GetInputDevices(), 0x0F);
}

// A known prefix is cut off in the message, so ENABLE:PEN is reported as PEN, while an entry
// without a prefix is reported whole. The device mask is left complete.
TEST(SceneManagerTest, UnknownNavigationDevicesAreReported) {
    RuntimeTestEnv env{std::string(kX3DHeader)};
    env.Avatar().SetNavigationDevices({"ENABLE:PEN", "TOUCH"});
    const std::string log = env.browser.registry.TakeLogText();
    EXPECT_EQ(CountLines(log, "CONTENT: Unknown navigation device: PEN"), 1);
    EXPECT_EQ(CountLines(log, "CONTENT: Unknown navigation device: TOUCH"), 1);
    EXPECT_EQ(env.Avatar().GetInputDevices(), 0x0F);
}

TEST(SceneManagerTest, NavigationTypesChooseTheCurrentMode) {
    // A header, the types set on the avatar, the mode that must become current, and whether
    // EXAMINE may be chosen.
    struct Case {
        const char* header;
        std::vector<std::string> types;
        const char* mode;
        bool allowsExamine;
    };
    // ANY on its own means WALK in VRML and EXAMINE in X3D. An empty list gives NONE, and an
    // unknown SPIN is skipped so that FLY is used without opening up the other modes.
    const Case cases[] = {
        {"#VRML V2.0 utf8\n", {"ANY"}, "WALK", true},
        {kX3DHeader, {"ANY"}, "EXAMINE", true},
        {kX3DHeader, {}, "NONE", false},
        {kX3DHeader, {"SPIN", "FLY"}, "FLY", false},
        {kX3DHeader, {"FLY", "ANY"}, "FLY", true},
    };
    for (const Case& c : cases) {
        RuntimeTestEnv env(c.header);
        env.Avatar().SetNavigationTypes(c.types);
        const auto& registry = env.browser.registry;
        EXPECT_EQ(env.Avatar().GetNavigationMode(), registry.GetNavigationTypeId(c.mode)) << c.mode;
        EXPECT_EQ(env.Avatar().IsNavigationModeAllowed(registry.GetNavigationTypeId("EXAMINE")), c.allowsExamine)
            << c.mode;
    }
}

// --- Reset and the camera commands -----------------------------------------------------------------

TEST(SceneManagerTest, ResetViewWithoutViewpointsShowsTheWholeSceneOrTheDefaultView) {
    for (const bool strict : {false, true}) {
        RuntimeTestEnv env(std::string(kX3DHeader) + "Shape { geometry Box { size 1 1 1 } }\n");
        env.browser.registry.SetSetting("config/interface/strictConformance", strict);
        // The interface settings are read again after the change, before ResetView depends on
        // them.
        env.browser.registry.ReadInterfaceSettings();
        env.Avatar().SetPosition({7, 7, 7});
        env.Scenes().ResetView(&env.Avatar());
        // The half angle of the view is pi / 8, whose tangent is about 0.414, so d is 0.75 / 0.414
        // + 0.5, or about 2.31. The box's front face is at z 0.5, well in front of the viewer.
        const float d = 0.75f / std::tan(static_cast<float>(std::numbers::pi / 8)) + 0.5f;
        ExpectNear(env.Avatar().GetPosition(), strict ? Vec3<float>{0, 0, 10} : Vec3<float>{0, 0, d});
        // Showing the whole scene also sets a centre to rotate about; the strict default view at z
        // 10 does not.
        EXPECT_EQ(env.Avatar().HasExplicitCenterOfRotation(), !strict);
    }
}

// B is the bound viewpoint when the reset comes, yet the reset goes to A, the first in the file,
// and does not simply reset B's offset.
TEST(SceneManagerTest, ResetViewBindsTheFirstViewpoint) {
    RuntimeTestEnv env(std::string(kX3DHeader) + "DEF A Viewpoint { position 0 0 10 }\nDEF B Viewpoint {}\n");
    env.Bind("B");
    env.Step(1.0f, 2);
    env.Scenes().ResetView(&env.Avatar());
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), env.Viewpoint("A"));
}

// --- Navigation motion -----------------------------------------------------------------------------

core::NavigationRotation Rotation(size_t index, float value) {
    core::NavigationRotation rotation{};
    rotation[index] = value;
    return rotation;
}

TEST(MoveAvatarTest, TranslationWaitsForTheNextStep) {
    RuntimeTestEnv env{std::string(kX3DHeader)};
    core::Quaternion<float> turned;
    turned.FromAxisAngle(0, 1, 0, static_cast<float>(std::numbers::pi / 2));
    env.Avatar().SetOrientation(turned);
    // The move is in the avatar's own frame. Facing is turned a quarter about y, so (0, 0, -2)
    // becomes (-2, 0, 0) in position, but not before the next Update.
    env.Scenes().MoveAvatar(&env.Avatar(), {0, 0, -2}, core::NavigationRotation{});
    ExpectNear(env.Avatar().GetPosition(), {0, 0, 0});
    EXPECT_TRUE(env.Avatar().Update(0.1f));
    ExpectNear(env.Avatar().GetPosition(), {-2, 0, 0});
    // The pending translation was used up by the first Update, so the second has nothing to do and
    // returns false.
    EXPECT_FALSE(env.Avatar().Update(0.1f)); // idle
}

TEST(MoveAvatarTest, TiltLimitAccumulatesPitchWithoutTurning) {
    RuntimeTestEnv env{std::string(kX3DHeader)};
    env.Avatar().SetTiltLimit(0.5f);
    env.Scenes().MoveAvatar(&env.Avatar(), {}, Rotation(1, 0.3f));
    env.Scenes().MoveAvatar(&env.Avatar(), {}, Rotation(1, 0.4f));
    // 0.3 + 0.4 would be 0.7, which the limit holds at 0.5. With a tilt limit set, pitch goes into
    // the tilt and the orientation stays the identity.
    EXPECT_FLOAT_EQ(env.Avatar().GetTilt(), 0.5f);
    EXPECT_EQ(env.Avatar().GetOrientation(), (Quaternion<float>()));
}

TEST(MoveAvatarTest, HeadPanTurnsOnlyTheHead) {
    RuntimeTestEnv env(std::string(kX3DHeader) + "NavigationInfo { avatar Avatar { headPan TRUE } }\n");
    env.Scenes().MoveAvatar(&env.Avatar(), {}, Rotation(0, 0.5f));
    EXPECT_EQ(env.Avatar().GetOrientation(), (Quaternion<float>()));
    // A quaternion holds the sine of half the angle, so a turn of 0.5 about y shows up as
    // sin(0.25), about 0.247.
    EXPECT_NEAR(env.Avatar().GetHeadOrientation().y, std::sin(0.25f), 1e-5f);
}

TEST(MoveAvatarTest, OrbitAboutTheUpAxisCirclesTheCentreStillFacingIt) {
    RuntimeTestEnv env{std::string(kX3DHeader)};
    env.Avatar().SetPosition({0, 0, 10});
    env.Scenes().MoveAvatar(&env.Avatar(), {}, Rotation(8, static_cast<float>(std::numbers::pi / 2)));
    EXPECT_TRUE(env.Avatar().IsOrbitMove());
    env.Step(0.1f);
    const Vec3<float> position = env.WorldPosition();
    // The absolute value accepts an orbit to either side; what matters is that the quarter turn
    // keeps the distance of 10 and brings z to 0.
    EXPECT_NEAR(std::fabs(position.x), 10.0f, 1e-4f);
    EXPECT_NEAR(position.z, 0.0f, 1e-4f);
    // The orbit centre is the origin, so the direction to it is the negated position.
    Vec3<float> toCentre = -position;
    toCentre.Normalize();
    ExpectNear(env.WorldDirection(), toCentre);
}

TEST(MoveAvatarTest, WorldYawTurnsAboutTheUpAxisWhateverTheViewpoint) {
    RuntimeTestEnv env(std::string(kX3DHeader) + "Viewpoint { orientation 1 0 0 -0.5 }\n");
    env.Step(1.0f, 2);
    env.Scenes().MoveAvatar(&env.Avatar(), {}, Rotation(3, static_cast<float>(std::numbers::pi)));
    // Read without a Step in between: unlike a translation, the turn takes effect at once.
    const Vec3<float> direction = env.WorldDirection();
    EXPECT_NEAR(direction.x, 0.0f, 1e-5f);
    // Half a turn about the world's up axis flips z and leaves y at -sin(0.5). Turning about the
    // viewpoint's own tilted up axis would flip y as well, and the viewer would look upwards.
    EXPECT_NEAR(direction.y, -std::sin(0.5f), 1e-5f); // the pitch stays
    EXPECT_NEAR(direction.z, std::cos(0.5f), 1e-5f);
}

TEST(MoveAvatarTest, StraightenViewLevelsARolledCameraInOneSecond) {
    RuntimeTestEnv env{std::string(kX3DHeader)};
    // A level camera must not start a transition, since there is nothing to straighten.
    env.Scenes().StraightenView(&env.Avatar());
    EXPECT_FALSE(env.Avatar().IsTransitionRunning()); // already level
    Quaternion<float> rolled;
    rolled.FromAxisAngle(0, 0, 1, 0.3f);
    env.Avatar().SetOrientation(rolled);
    env.Scenes().StraightenView(&env.Avatar());
    EXPECT_TRUE(env.Avatar().IsTransitionRunning());
    env.Step(1.0f);
    // The camera is level when its up vector maps to world up. Checking this vector rather than
    // the whole orientation tests the roll, which is what was changed.
    Vec3<float> up(0, 1, 0);
    env.Avatar().GetCameraOrientation().RotateVector(up);
    ExpectNear(up, {0, 1, 0});
}

} // namespace
