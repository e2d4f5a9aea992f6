/*
 * Wraps page objects so that the engine can call them, and keeps one bridge per object in a table
 * shared by the whole process. For finds or creates a bridge and adds a reference, Find only
 * looks, and the last Release deletes the bridge, whose destructor removes its entry. The table
 * holds plain pointers and has no lock, so all calls must come from one thread.
 */
#include "sai/PageObjectBridge.h"

#include "sai/SAIObjects.h"

#include <unordered_map>

namespace control::sai {

namespace {

std::unordered_map<com::IDispatch*, PageObjectBridge*>& Bridges() {
    static std::unordered_map<com::IDispatch*, PageObjectBridge*> bridges;
    return bridges;
}

} // namespace

PageObjectBridge* PageObjectBridge::For(com::IDispatch* object) {
    if (!object)
        return nullptr;
    PageObjectBridge* bridge = Find(object);
    if (!bridge) {
        // A new bridge starts with no references; the AddRef below gives the caller the first.
        bridge = new PageObjectBridge(object);
        Bridges()[object] = bridge;
    }
    bridge->AddRef();
    return bridge;
}

PageObjectBridge* PageObjectBridge::Find(com::IDispatch* object) {
    const auto found = Bridges().find(object);
    return found == Bridges().end() ? nullptr : found->second;
}

// The entry must go before m_object is released, because a later object at the same address would
// otherwise find a dead bridge.
PageObjectBridge::~PageObjectBridge() { Bridges().erase(m_object.Get()); }

void PageObjectBridge::Release() {
    if (--m_references == 0)
        delete this;
}

// `id` changes only on success, and the locale is ignored.
int32_t PageObjectBridge::GetIdOfName(const std::string& name, uint32_t, int32_t& id) {
    const com::Bstr wide(name.begin(), name.end());
    com::DispId found = com::DISPID_VALUE;
    const com::HRESULT result = m_object->GetIDsOfNames(&wide, 1, &found);
    if (com::Succeeded(result))
        id = found;
    return result;
}

int32_t PageObjectBridge::Invoke(int32_t id, uint32_t, const std::vector<core::SAIPageArgument>& arguments) {
    com::DispParams parameters;
    for (const core::SAIPageArgument& argument : arguments) {
        switch (argument.type) {
        case core::SAIPageArgument::kInt:
            parameters.arguments.push_back(com::Variant::FromInteger(com::VT_INT, argument.intValue));
            break;
        case core::SAIPageArgument::kDouble:
            parameters.arguments.push_back(com::Variant::FromDouble(argument.doubleValue));
            break;
        case core::SAIPageArgument::kObject: {
            // Object arguments must be bridges, since the cast is unchecked; a null one reaches
            // the page as a null object.
            auto* bridge = static_cast<PageObjectBridge*>(argument.object);
            parameters.arguments.push_back(
                com::Variant::FromObject(com::VT_DISPATCH, bridge ? bridge->Object() : nullptr));
            break;
        }
        }
    }
    // A field event carries the time of the delivery it was last passed with.
    if (arguments.size() == 2 && arguments[0].type == core::SAIPageArgument::kObject &&
        arguments[1].type == core::SAIPageArgument::kDouble && arguments[0].object)
        NoteFieldEventTime(static_cast<PageObjectBridge*>(arguments[0].object)->Object(), arguments[1].doubleValue);
    // The page's code may release the last reference to this bridge during the call, so a local
    // reference keeps the page object alive until Invoke returns.
    com::ComPtr<com::IDispatch> keep(m_object);
    return keep->Invoke(id, com::DISPATCH_METHOD, parameters, nullptr, nullptr);
}

// VT_UNKNOWN is accepted too, since the query for IDispatch decides whether the object can be
// called.
com::HRESULT ListenerOf(const com::Variant& argument, com::ComPtr<com::IDispatch>& listener) {
    if ((argument.Type() != com::VT_DISPATCH && argument.Type() != com::VT_UNKNOWN) || !argument.Object())
        return com::DISP_E_TYPEMISMATCH;
    if (com::Failed(com::ComPtr<com::IUnknown>(argument.Object()).QueryInto(com::IID_IDispatch, listener)))
        return com::DISP_E_TYPEMISMATCH;
    return com::S_OK;
}

} // namespace control::sai
