/*
 * Builds everything a VRML parser needs to run in a test: a registry, a node table, the built-in
 * node classes and an empty root node. Read and ReadFile parse into the children of that root, and
 * Top, TopNode and Log show the outcome. Set-up and teardown follow a fixed order, because the
 * objects hold pointers to one another.
 */
#pragma once

#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "io/vrml/VRMLParser.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <memory>
#include <string>

namespace core::vrml_test {

// A browser context with the built-in node classes and an empty world to read into.
struct VrmlTestWorld {
    VrmlTestWorld() {
        // The table is attached before the node classes are set up and before a RootNode is made.
        registry.SetNodeTable(&table);
        RegisterSceneLoader(registry);
        sample = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), BuiltInNodeClasses());
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
        root = SPtr<RootNode>(new RootNode(&registry, nullptr));
    }
    ~VrmlTestWorld() {
        // The nodes are released before the initializer, and the table is detached last; it is
        // still alive then, since members are destroyed only after this body.
        root = nullptr;
        sample = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }

    // Reads VRML text into the world; the answer of the reader.
    bool Read(const std::string& text) {
        // Each call gets a new parser, while the registry, its log and the root are shared, so a
        // second read adds to the first.
        SPtr<VRMLParser> parser(new VRMLParser(&registry));
        return parser->LoadString(text, &root->GetChildren(), true);
    }
    bool ReadFile(const std::string& path) {
        SPtr<VRMLParser> parser(new VRMLParser(&registry));
        return parser->LoadFile(path, &root->GetChildren());
    }

    MFGenericNode& Top() { return root->GetChildren(); }
    NodeBase* TopNode(size_t i) { return Top().GetNode(i); }
    std::string Log() { return registry.GetLogText(); }

    Registry registry;
    // Takes the address of the registry, which is declared before it and therefore outlives it.
    NodeTable table{&registry};
    SPtr<RootNode> sample;
    std::unique_ptr<NodeFactoryInitializer> initializer;
    SPtr<RootNode> root;
};

} // namespace core::vrml_test
