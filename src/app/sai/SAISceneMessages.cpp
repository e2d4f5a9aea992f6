#include <map>
#include <string>
#include <vector>

#include "app/ApplicationBase.h"
#include "app/sai/SAIHandlers.h"
#include "core/fields/FieldCodes.h"
#include "core/module/ModelFileInfo.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/names/ProtoList.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"
#include "core/routes/RouteVector.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "services/Registry.h"

namespace core {

namespace {

// The scene a handle names when it is a scene root, else null.
RootNode* SAISceneRoot(void* slot) {
    auto* node = static_cast<NodeBase*>(slot);
    return node && node->GetNodeType() == NodeTypeRootNode ? static_cast<RootNode*>(node) : nullptr;
}

// The scene root a node belongs to: itself for a scene root, else the root context that made it.
RootNode* SAISceneOf(NodeBase* node) {
    if (RootNode* scene = SAISceneRoot(node))
        return scene;
    RootContext* context = node ? node->GetRootContext(false) : nullptr;
    return context && context->GetNodeType() == NodeTypeRootNode ? static_cast<RootNode*>(context) : nullptr;
}

const ModelFileInfo* SAIFileInfo(void* slot) {
    auto* node = static_cast<NodeBase*>(slot);
    RootContext* context = node ? node->GetRootContext(false) : nullptr;
    return context ? &context->GetFileInfo() : nullptr;
}

void SAIWriteText(void* outSlot, const std::string* text) {
    SAIWrite<const char*>(outSlot, text ? text->c_str() : nullptr);
}

// The DEF name in the namespace of any node of a scene (a scene root's own).
NodeBase* SAINamedNode(NodeBase* context, const std::string& name, bool& found) {
    Namespace* space = context->GetNamespace(false);
    const int64_t id = space ? space->GetNodeIdMap().GetId(name) : -1;
    found = id >= 0;
    return found ? space->GetNodeIdMap().GetNode(id) : nullptr;
}

int32_t SAICreateNode(void* applicationSlot, void* sceneSlot, const std::string& typeName, void* outSlot) {
    SAIWrite<NodeBase*>(outSlot, nullptr);
    auto* application = SAIHandle<ApplicationBase>(applicationSlot);
    auto* context = static_cast<NodeBase*>(sceneSlot);
    RootNode* scene = SAISceneRoot(sceneSlot);
    // Nodes are made in the world shown; the browser is reached through the application, else the scene.
    Registry* registry = application ? application->GetRegistry() : nullptr;
    if (!registry && context)
        registry = Registry::From(context->GetBrowserContext());
    SceneManagerBase* manager = registry ? registry->GetSceneManager() : nullptr;
    RootNode* world = manager ? manager->GetCurrentRoot() : nullptr;
    NodeTable* table = registry ? registry->GetNodeTable() : nullptr;
    if (!table || !world)
        return SAIResult::kUnknownName;
    int type = -1;
    for (size_t number = 0; number < table->GetSize(); ++number) {
        NodeFactoryBase* factory = table->GetFactory(static_cast<int>(number));
        const NodeData* data = factory ? factory->GetNodeData() : nullptr;
        if (data && data->GetName() == typeName)
            type = data->GetTypeNumber();
    }
    if (type < 0)
        return SAIResult::kUnknownName;
    NodeBase* node = table->CreateNode(type, world);
    if (node && scene) {
        node->AddParent(&scene->GetChildren());
        node->MarkChanged();
        scene->GetCreatedNodes().NodeInsert(node);
    }
    SAIWrite<NodeBase*>(outSlot, node);
    return SAIResult::kOk;
}

int32_t SAIAddRoute(SAIRecord in, void* outSlot) {
    SAIWrite<Route*>(outSlot, nullptr);
    auto* source = SAIHandle<NodeBase>(in[1]);
    auto* destination = SAIHandle<NodeBase>(in[3]);
    const std::string sourceName = SAIString(in[2]);
    const std::string destinationName = SAIString(in[4]);
    if (!source || !destination || sourceName.empty() || destinationName.empty())
        return SAIResult::kUnknownName;
    const uint16_t sourceIndex = source->GetOutputFieldIndex(sourceName);
    const uint16_t destinationIndex = destination->GetInputFieldIndex(destinationName);
    if (sourceIndex == kNoFieldIndex || destinationIndex == kNoFieldIndex)
        return SAIResult::kNoRouteField;
    SAIWrite<Route*>(outSlot, CreateRoute(sourceIndex, source, destinationIndex, destination));
    return SAIResult::kOk;
}

ProtoDefinition* SAIFindProto(RootNode* scene, const std::string& name) {
    Namespace* space = scene ? scene->GetNamespace(false) : nullptr;
    return space ? ProtoList::FindProtoDefinition(space, name, false) : nullptr;
}

int32_t SAIRemoveRootNode(RootNode* scene, void* outSlot) {
    if (!scene)
        return SAIResult::kNoScene;
    NodeBase* node = outSlot ? *static_cast<NodeBase**>(outSlot) : nullptr;
    if (!node)
        return SAIResult::kOk;
    // Handles stay valid for the scene's life: its list of made nodes keeps the node it no longer shows and
    // the copy the caller is handed in its place.
    SPtr<NodeBase> keep(node);
    scene->GetCreatedNodes().NodeInsert(node);
    scene->GetChildren().RemoveNode(node);
    SPtr<NodeBase> copy(node->Clone(&scene->GetChildren(), nullptr));
    if (copy)
        scene->GetCreatedNodes().NodeInsert(copy.Get());
    *static_cast<NodeBase**>(outSlot) = copy.Get();
    return SAIResult::kOk;
}

} // namespace

int32_t HandleSAISceneMessage(uint32_t message, SAIRecord in, SAIRecord out) {
    switch (message) {
    case 19:
    case 20:
    case 21: {
        const ModelFileInfo* info = SAIFileInfo(in[0]);
        if (!info)
            SAIWriteText(out[0], nullptr);
        else
            SAIWriteText(out[0], message == 19   ? &info->GetSpecificationVersion()
                                 : message == 20 ? &info->GetEncoding()
                                                 : &info->GetProfile());
        return SAIResult::kOk;
    }
    case 22: {
        const ModelFileInfo* info = SAIFileInfo(in[0]);
        auto* components = static_cast<std::map<std::string, int>*>(out[0]);
        if (info && components) {
            const auto& names = info->GetComponentNames();
            const auto& levels = info->GetComponentLevels();
            for (size_t i = 0; i < names.size() && i < levels.size(); ++i)
                (*components)[names[i]] = levels[i];
        }
        return SAIResult::kOk;
    }
    case 24: {
        auto* context = SAIHandle<NodeBase>(in[0]);
        if (!context)
            return SAIResult::kNoScene;
        bool found = false;
        SAIWrite<NodeBase*>(out[0], SAINamedNode(context, SAIString(in[1]), found));
        return found ? SAIResult::kOk : SAIResult::kNoNamedNode;
    }
    case 25:
        return SAICreateNode(in[0], in[1], SAIString(in[2]), out[0]);
    case 26: {
        SAIWrite<NodeBase*>(out[0], nullptr);
        RootNode* scene = SAISceneRoot(in[1]);
        NodeBase* instance = scene ? static_cast<NodeBase*>(scene->GetChildren().CreateProto(SAIString(in[2])))
                                   : nullptr;
        if (!instance)
            return SAIResult::kUnknownName;
        scene->GetCreatedNodes().NodeInsert(instance);
        SAIWrite<NodeBase*>(out[0], instance);
        return SAIResult::kOk;
    }
    case 27:
        if (auto* node = SAIHandle<NodeBase>(in[2]))
            node->SetName(SAIString(in[1]));
        return SAIResult::kOk;
    case 28:
    case 30: {
        auto* node = SAIHandle<NodeBase>(in[0]);
        ExportImportList* list = node ? node->GetExportList() : nullptr;
        if (list && message == 28)
            list->UpdateImportedNode(SAIString(in[1]), SAIString(in[2]));
        else if (list)
            list->RemoveImportedNode(SAIString(in[1]));
        return SAIResult::kOk;
    }
    case 29: {
        auto* context = SAIHandle<NodeBase>(in[0]);
        RootNode* scene = SAISceneOf(context);
        bool found = false;
        if (NodeBase* node = scene ? SAINamedNode(context, SAIString(in[1]), found) : nullptr) {
            // The name keeps its node, and the caller's handles stay valid: the scene's list of made nodes
            // holds it once it is out of every field. A node that loses its last field loses its name with
            // it, so the name is given back.
            SPtr<NodeBase> keep(node);
            const std::string name = node->GetName();
            node->DetachFromParents();
            scene->GetCreatedNodes().NodeInsert(node);
            if (!name.empty() && node->GetName() != name)
                node->SetName(name);
        }
        return SAIResult::kOk;
    }
    case 31:
    case 34: {
        ProtoDefinition* declaration = SAIFindProto(SAISceneRoot(in[0]), SAIString(in[1]));
        const bool wantExtern = message == 34;
        SAIWrite<ProtoDefinition*>(out[0],
                                   declaration && declaration->IsExternProto() == wantExtern ? declaration : nullptr);
        return SAIResult::kOk;
    }
    case 32:
    case 35:
        if (auto* declaration = SAIHandle<ProtoDefinition>(in[2]))
            declaration->Rename(SAIString(in[1]));
        return SAIResult::kOk;
    case 33:
    case 36: {
        RootNode* scene = SAISceneRoot(in[0]);
        if (ProtoDefinition* declaration = SAIFindProto(scene, SAIString(in[1])))
            if (Namespace* holding = declaration->GetHoldingNamespace())
                holding->GetProtoList().RemoveProtoDefinition(declaration);
        return SAIResult::kOk;
    }
    case 37: {
        if (!in[0])
            return SAIResult::kNoScene;
        // Only a scene root has root nodes; another context answers with no field.
        RootNode* scene = SAISceneRoot(in[0]);
        SAIWrite<NodeField*>(out[0], scene ? &scene->GetChildren() : nullptr);
        SAIWrite<void*>(out[1], nullptr);
        return SAIResult::kOk;
    }
    case 38: {
        auto* routes = static_cast<std::vector<Route*>*>(out[0]);
        auto* node = SAIHandle<NodeBase>(in[0]);
        Namespace* space = node ? node->GetNamespace(false) : nullptr;
        if (routes) {
            routes->clear();
            for (size_t i = 0; space && i < space->GetRouteVector().Size(); ++i)
                if (Route* route = space->GetRouteVector().At(i))
                    routes->push_back(route);
        }
        return SAIResult::kOk;
    }
    case 39:
        return SAIAddRoute(in, out[0]);
    case 40:
        if (auto* route = SAIHandle<Route>(in[0])) {
            route->Disconnect();
            delete route;
        }
        return SAIResult::kOk;
    case 43: {
        RootNode* scene = SAISceneRoot(in[0]);
        if (!scene)
            return SAIResult::kNoScene;
        if (auto* node = SAIHandle<NodeBase>(in[1])) {
            scene->GetChildren().NodeInsert(node);
            scene->MarkChildChanged();
        }
        return SAIResult::kOk;
    }
    case 44:
        return SAIRemoveRootNode(SAISceneRoot(in[0]), out[0]);
    default:
        return SAIResult::kUnknownMessage;
    }
}

} // namespace core
