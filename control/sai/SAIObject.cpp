/*
 * Gives the scene-access objects their identity, their type description and their way to talk to
 * the engine. A call packs pointers into two fixed-size records, passes them through the link's
 * message entry and turns the engine's code into an HRESULT on the way back. Text is converted
 * here between the page's UTF-16 and the engine's UTF-8. The link is tested before each send,
 * because the engine can go while a page still holds objects.
 */
#include "sai/SAIObject.h"

#include "com/InterfaceTypeInfo.h"

#include <map>
#include <mutex>

#include "sai/SAIClassTable.h"
#include "sai/SAIFactories.h"
#include "services/text/TextConversion.h"

#include <array>

namespace control {
int32_t& LiveObjectCount();
}

namespace control::sai {

namespace {

// Answered only by objects of this library: how a member tells its own objects from a page's.
constexpr com::Guid kIID_SAIObject{0x6B3E0A51u, 0x2C4D, 0x4E8F, {0x9A, 0x17, 0x3D, 0x52, 0xC0, 0xE1, 0x44, 0x7B}};

// No message names more than seven slots; every record has room beyond its named ones, read as null.
using Record = std::array<void*, 10>;

Record MakeRecord(std::initializer_list<const void*> slots) {
    Record record{};
    size_t i = 0;
    for (const void* slot : slots) {
        // Stops after eight slots, since 8 + 2 reaches the record's size of 10, so the last two
        // slots stay null whatever the caller lists.
        if (i + 2 >= record.size())
            break;
        record[i++] = const_cast<void*>(slot);
    }
    return record;
}

} // namespace

SAIObject::SAIObject(const SAIClass& type, const com::DispatchTable& table) : DispatchObject(table), m_class(type) {
    ++LiveObjectCount();
}

SAIObject::~SAIObject() {
    --LiveObjectCount();
}

HRESULT FromEngine(int32_t result) {
    // For example, 0x3D000002 becomes 0xBD000002, which is kNoApplication.
    return result == 0 ? com::S_OK : static_cast<HRESULT>(static_cast<uint32_t>(result) | 0x80000000u);
}

int32_t SAIObject::SendRaw(uint32_t message, std::initializer_list<const void*> in,
                           std::initializer_list<const void*> out) const {
    // Clears the failure bit so that this looks like an engine answer; FromEngine sets it again in
    // Send.
    if (!HasEngine())
        return static_cast<int32_t>(static_cast<uint32_t>(SAIError::kNoApplication) & 0x7FFFFFFFu);
    Record input = MakeRecord(in);
    Record output = MakeRecord(out);
    return m_link->send(message, input.data(), output.data());
}

HRESULT SAIObject::Send(uint32_t message, std::initializer_list<const void*> in,
                        std::initializer_list<const void*> out) const {
    return FromEngine(SendRaw(message, in, out));
}

// One description per class, made on first use and kept while the library is loaded.
com::ITypeInfo* SAIObject::DefaultTypeInfo() {
    static std::mutex guard;
    static std::map<const SAIClass*, com::ComPtr<com::ITypeInfo>> kept;
    std::lock_guard<std::mutex> lock(guard);
    // The lock covers both lookup and creation, so two threads cannot build the same description
    // twice. The map owns the reference and the caller gets a borrowed pointer.
    com::ComPtr<com::ITypeInfo>& info = kept[&m_class];
    if (!info) {
        com::Bstr name;
        FromEngineText(m_class.interfaceName, name);
        info = com::ComPtr<com::ITypeInfo>::Adopt(new com::InterfaceTypeInfo(std::move(name), m_class.iid));
    }
    return info.Get();
}

void* SAIObject::FindInterface(const com::Guid& iid) {
    // Has to answer exactly a SAIObject pointer, because FromUnknown casts the void pointer
    // straight back to that type.
    if (iid == kIID_SAIObject)
        return this;
    return SAIClassAnswers(m_class, iid) ? static_cast<com::IDispatch*>(this) : nullptr;
}

SAIObject* SAIObject::FromUnknown(com::IUnknown* object) {
    if (!object)
        return nullptr;
    void* found = nullptr;
    if (com::Failed(object->QueryInterface(kIID_SAIObject, &found)) || !found)
        return nullptr;
    auto* ours = static_cast<SAIObject*>(found);
    // Drops the reference QueryInterface added, so the result is borrowed and lasts only as long
    // as the caller's own reference.
    ours->Release();
    return ours;
}

std::string ToEngineText(const com::Bstr& text) {
    const size_t end = text.find(u'\0');
    std::string out;
    core::WideToUtf8(end == com::Bstr::npos ? text : text.substr(0, end), out);
    return out;
}

bool ToEngineTextChecked(const com::Bstr& text, std::string& out) {
    const size_t end = text.find(u'\0');
    return core::WideToUtf8(end == com::Bstr::npos ? text : text.substr(0, end), out);
}

bool FromEngineText(const std::string& text, com::Bstr& out) {
    com::Bstr converted;
    if (!core::Utf8ToWide(text, converted))
        return false;
    // Assigned after the conversion succeeded, so a failure leaves the caller's text as it was.
    out = std::move(converted);
    return true;
}

HRESULT TextResult(const std::string& text, com::Variant& result) {
    com::Bstr converted;
    if (!FromEngineText(text, converted))
        return SAIError::kFailed;
    result = com::Variant::FromText(std::move(converted));
    return com::S_OK;
}

com::Variant ObjectResult(com::IDispatch* object) {
    // The variant keeps its own reference, so the creator's is released below; a null object gives
    // a VT_DISPATCH value holding null.
    com::Variant value = com::Variant::FromObject(com::VT_DISPATCH, object);
    if (object)
        object->Release();
    return value;
}

com::IDispatch* NewSAIObject(const SAIClass& type) {
    if (com::IDispatch* object = NewBrowserFamilyObject(type))
        return object;
    if (com::IDispatch* object = NewSceneFamilyObject(type))
        return object;
    return NewFieldFamilyObject(type);
}

} // namespace control::sai
