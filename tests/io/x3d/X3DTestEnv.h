#pragma once

#include "io/support/GraphCompare.h"
#include "io/support/IoTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/names/Namespace.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "io/SceneReaders.h"
#include "io/x3d/X3DParser.h"

#include <gtest/gtest.h>

#include <string>

namespace iotest {

// A browser context with the X3D reader registered, and helpers to read a world into its root.
struct X3DTestEnv : IoTestEnv {
    X3DTestEnv() { core::RegisterSceneReaders(registry); }

    // Scene text wrapped in the document frame.
    static std::string Document(const std::string& scene, const std::string& head = "") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile='Immersive' version='3.3'>\n<head>" +
               head + "</head>\n<Scene>\n" + scene + "\n</Scene>\n</X3D>\n";
    }

    // Writes the text as name and loads it as the world.
    bool LoadWorld(const std::string& name, const std::string& text) {
        return registry.LoadSceneFromUrl(WriteFile(name, text), &world->GetChildren(), "", "", false);
    }
    bool LoadScene(const std::string& scene, const std::string& head = "") {
        return LoadWorld("world.x3d", Document(scene, head));
    }

    core::NodeBase* Top(size_t index) const { return world->GetChildren().GetNode(index); }
    size_t TopCount() const { return world->GetChildren().GetCount(); }
    core::NodeBase* Def(const std::string& name) const {
        auto& names = world->GetNamespace(false)->GetNodeIdMap();
        const int64_t id = names.GetId(name);
        return id < 0 ? nullptr : names.GetNode(id);
    }
    static core::NodeField* Field(core::NodeBase* node, const std::string& name) {
        const uint16_t index = node ? node->GetFieldIndex(name) : core::kNoFieldIndex;
        return index == core::kNoFieldIndex ? nullptr : node->GetField(index);
    }
    static core::NodeBase* SFNodeOf(core::NodeBase* node, const std::string& name) {
        auto* field = dynamic_cast<core::SFGenericNode*>(Field(node, name));
        return field ? field->GetNode() : nullptr;
    }
    int X3DNodeType(const std::string& name) {
        core::X3DParser reader(&registry);
        return reader.X3DNodeTypeFromName(name);
    }
    bool LogHas(const std::string& text) { return registry.GetLogText().find(text) != std::string::npos; }
};

// What reading a document from a string gave: whether it loaded, and the log with content messages on.
struct Reading {
    bool loaded = false;
    std::string log;
};

inline Reading Read(X3DTestEnv& env, const std::string& text) {
    env.EnableContentMessages();
    Reading reading;
    reading.loaded = env.registry.CreateSceneFromString(text, &env.world->GetChildren(), "", "x3d", true);
    reading.log = env.registry.GetLogText();
    return reading;
}

// Reads the two texts, each into a world of its own, and expects the same outcome, log and scene of both;
// gives the reading of the first.
inline Reading ExpectSameReading(const std::string& text, const std::string& reference) {
    X3DTestEnv env;
    X3DTestEnv referenceEnv;
    const Reading reading = Read(env, text);
    const Reading expected = Read(referenceEnv, reference);
    EXPECT_EQ(reading.loaded, expected.loaded);
    EXPECT_EQ(reading.log, expected.log);
    EXPECT_EQ(CompareGraphs(env.world->GetChildren(), referenceEnv.world->GetChildren()), "");
    return reading;
}

} // namespace iotest
