/*
 * Builds a complete browser around one small world for the runtime tests and gives them short ways
 * to find nodes, bind them, advance time and read the camera. The constructor writes the text to a
 * file in a temporary home and loads it from there, so a test goes through the real readers. After
 * that, tests drive the world through Step and look at the result with WorldPosition or
 * WorldDirection, usually compared by ExpectNear.
 */
#pragma once

#include "core/names/Namespace.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "driver/WorldLoadReport.h"
#include "io/ParsedSceneBinder.h"
#include "nodes/structure/Viewpoint.h"
#include "runtime/Avatar.h"
#include "runtime/SceneManager.h"
#include "services/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace runtimetest {

// A browser as after start-up (node classes, readers, the runtime's scene manager and avatars, the
// navigation modes) with one world read from text and its first bindable nodes bound.
struct RuntimeTestEnv {
    // The extension becomes part of the file name the loader sees, so it should suit the header of
    // the text: ".x3dv" for "#X3D", the default ".wrl" for "#VRML".
    explicit RuntimeTestEnv(const std::string& text = "#VRML V2.0 utf8\n", const char* extension = ".wrl") {
        world = new core::RootNode(&browser.registry, nullptr);
        const std::string path = home.Root() + "/world" + extension;
        // The unnamed stream is closed at the end of this statement, so the text is fully on disk
        // before the load reads it.
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_TRUE(browser.registry.LoadSceneFromUrl(path, &world->GetChildren(), "", "", false));
        browser.registry.SetCurrentScene(&world->GetRootScene());
        browser.registry.SetNavigationScene(&world->GetRootScene());
        world->GetRootScene().SetViewportSize(400, 400);
        core::ParsedSceneBinder::BindScene(world.Get());
        // Drops the messages of loading and binding, so a test that reads the log finds only its
        // own.
        browser.registry.TakeLogText();
    }
    // The registry lets go of the scenes before the world's nodes are cleared and the world itself
    // is released.
    ~RuntimeTestEnv() {
        browser.registry.SetCurrentScene(nullptr);
        browser.registry.SetNavigationScene(nullptr);
        world->GetChildren().Clear();
    }

    core::Avatar& Avatar() { return static_cast<core::Avatar&>(*world->GetAvatar()); }
    core::SceneManager& Scenes() { return static_cast<core::SceneManager&>(*browser.scenes); }
    core::NodeBase* Node(const std::string& name) {
        const core::Namespace* names = world->GetNamespace(false);
        return core::Namespace::FindNode(names->GetNodeIdMap().GetId(name), names);
    }
    core::ViewpointBase* Viewpoint(const std::string& name) {
        // Null both for an unknown name and for a node that is not a viewpoint.
        return dynamic_cast<core::ViewpointBase*>(Node(name));
    }
    // Sends set_bind to a node of the world, as a route would.
    void Bind(const std::string& name, bool bind = true) {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        core::NodeBase* node = Node(name);
        ASSERT_NE(node, nullptr) << name;
        if (bind)
            world->RequestBind(node, false);
        else
            world->RequestUnbind(node);
    }
    // The time is per frame, not in total: Step(0.5f, 6) advances three seconds.
    void Step(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->UpdateAvatars(seconds);
    }
    core::Vec3<float> WorldPosition() {
        core::Vec3<float> position;
        core::Rotation4<float> orientation;
        Avatar().GetWorldPosition(position, orientation);
        return position;
    }
    // The camera's viewing direction in world coordinates.
    core::Vec3<float> WorldDirection() {
        // An unrotated camera looks along negative z, so turning this vector by the camera's
        // orientation gives the view direction.
        core::Vec3<float> direction(0, 0, -1);
        Avatar().GetCameraOrientation().RotateVector(direction);
        return direction;
    }

    // Members are destroyed in reverse order: the world goes first, while the browser's registry
    // still exists, and the home directory last.
    testsupport::TempHome home;
    worldload::BrowserContext browser;
    core::SPtr<core::RootNode> world;
};

// Each component is compared by itself and named in the message, so one failure does not hide the
// others.
inline void ExpectNear(const core::Vec3<float>& actual, const core::Vec3<float>& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

} // namespace runtimetest
