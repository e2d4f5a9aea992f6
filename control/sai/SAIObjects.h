#pragma once

#include "com/DispatchTable.h"
#include "sai/SAIObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {
class ComponentInfo;
class ProfileInfo;
} // namespace core

namespace control::sai {

// A member answering the count `T::Count` reads, as an int.
template <class T> com::DispatchHandler CountMember() {
    return [](com::IDispatch& self, const std::vector<com::Variant>&, com::Variant& result) {
        int32_t value = 0;
        const HRESULT read = static_cast<T&>(self).Count(value);
        if (com::Succeeded(read))
            result = com::Variant::FromInt32(value);
        return read;
    };
}

// Engine messages this library adds to the scene-access set: holding a node for a page object, and
// taking one element out of a multiple-value field.
namespace SAIMessageNumber {
inline constexpr uint32_t kHoldNode = 62;
inline constexpr uint32_t kReleaseNode = 63;
inline constexpr uint32_t kRemoveElement = 64;
} // namespace SAIMessageNumber

// The engine's fixed profile and component tables, read through the engine library.
std::vector<core::ProfileInfo> EngineProfiles(const EngineLink& link);
std::vector<core::ComponentInfo> EngineComponents(const EngineLink& link);

// Information objects: a profile (level, title = name) and component lists.
com::IDispatch* MakeProfileInfo(const std::string& name, int32_t level, const std::string& title,
                                const std::string& providerUrl);
com::IDispatch* MakeComponentInfo(const std::string& name, int32_t level, const std::string& title,
                                  const std::string& providerUrl);
com::IDispatch* MakeInfoArray(bool components, std::vector<com::ComPtr<com::IDispatch>> entries);

// Bound objects; each holds one reference for the caller. A node or scene object keeps its engine node
// alive for as long as it lives.
com::IDispatch* MakeSceneObject(const EngineLinkPtr& link, void* root);
com::IDispatch* MakeNodeObject(const EngineLinkPtr& link, void* node);
com::IDispatch* MakeRouteObject(void* route);
com::IDispatch* MakeRouteArray(std::vector<void*> routes);
com::IDispatch* MakeProtoDeclaration(const EngineLinkPtr& link, bool external, void* scene, void* declaration,
                                     const std::string& name);
com::IDispatch* MakeFieldDefinition(const std::string& name, int32_t access, int32_t type);
com::IDispatch* MakeFieldDefinitionArray(const EngineLinkPtr& link, void* node);

// The state that binds a field object to one engine field.
struct FieldBinding {
    void* owner = nullptr;  // the node kept alive for the field (the scene for its root nodes)
    void* node = nullptr;   // the node the field is delivered to; null for a scene's root nodes
    void* field = nullptr;
    const void* definition = nullptr;
    std::string name;
    int32_t type = 63;
    int32_t access = 0;
    int16_t index = -1;
};
// A field object of the class for `binding.type`; null when no class serves that type.
com::IDispatch* MakeFieldObject(const EngineLinkPtr& link, FieldBinding binding);

// Engine handles inside this library's objects; null for a null or foreign object or one of another kind.
void* SceneHandleOf(com::IUnknown* object);
void* NodeHandleOf(com::IUnknown* object);

// A node kept for a page object: held while it lives, let go when it dies (while the engine lives).
class HeldNode {
public:
    HeldNode() = default;
    HeldNode(const EngineLinkPtr& link, void* node);
    HeldNode(const HeldNode&) = delete;
    HeldNode& operator=(const HeldNode&) = delete;
    ~HeldNode();
    void* Get() const { return m_node; }

private:
    EngineLinkPtr m_link;
    void* m_node = nullptr;
};

// The browser event a browser hands the engine with each listener.
com::IDispatch* MakeBrowserEvent(com::IDispatch* source);
// A field event whose source is the registering field object.
com::IDispatch* MakeFieldEvent(com::IDispatch* source);
// Records the time a delivery passed with a field event of this library.
void NoteFieldEventTime(com::IDispatch* event, double time);

} // namespace control::sai
