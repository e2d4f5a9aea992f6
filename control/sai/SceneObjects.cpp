/*
 * Lets a page's script read and edit a scene through objects for contexts, nodes, routes,
 * declarations and field definitions. A factory creates an object and, where it needs the engine,
 * binds it to a link and to an engine node that HeldNode keeps alive. Script calls arrive through
 * a dispatch table or, for fields and array elements, through ids worked out at run time; the
 * handlers convert the arguments, send a numbered engine message and wrap the answer in a new
 * object. Objects made by class id stay unbound, so handlers test for a held node or a live link
 * before they rely on the engine.
 */
#include "com/DispatchTable.h"
#include "com/ElementDispatchObject.h"
#include "core/profiles/ProfileInfo.h"
#include "sai/SAIClassTable.h"
#include "sai/SAIFactories.h"
#include "sai/SAIObjects.h"

#include <map>

namespace core {
// Only pointers to routes are passed around and compared here, so the incomplete type is enough.
class Route;
}

namespace control::sai {

using namespace com;

namespace {

// A property's get and put share one id and are told apart by the invoke flag. The second range,
// at 0x60030000, keeps the members a scene adds apart from those it shares with a context.
constexpr DispId ObjectMember(int n) { return static_cast<DispId>(0x60020000 + n); }
constexpr DispId SceneMember(int n) { return static_cast<DispId>(0x60030000 + n); }
// Run-time ids start here: element or field index 0 has id 10, index 2 has id 12, and subtracting
// 10 gives the index back.
constexpr DispId kFirstSceneElementId = 10;

// One empty table, built on first use, serves the classes that offer a page no members of their
// own.
const DispatchTable& NoMembers() {
    static const DispatchTable table({});
    return table;
}

// The sending path for HeldNode, which is not a SAIObject and so has no Send. It returns the raw
// engine code without the failure bit; the value for a missing engine is kNoApplication with that
// bit cleared.
int32_t SendOnLink(const EngineLinkPtr& link, uint32_t message, void* a, void* b) {
    if (!link || !link->Alive())
        return 0x3D000002;
    void* in[4] = {a, b, nullptr, nullptr};
    void* out[2] = {nullptr, nullptr};
    return link->send(message, in, out);
}

// Building a std::string from a null pointer is undefined, and the engine's text slots start out
// null, so null is mapped to empty text here.
std::string TextOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

// Takes the address from the first profile in the engine's table. The table is read again on each
// call, so a caller that needs the value in a loop should fetch it once beforehand.
std::string ProviderUrl(const EngineLinkPtr& link) {
    if (!link)
        return std::string();
    const std::vector<core::ProfileInfo> profiles = EngineProfiles(*link);
    return profiles.empty() ? std::string() : profiles.front().GetProviderUrl();
}

// A route handed to the page: a token the execution context takes back.
class RouteObject final : public SAIObject {
public:
    // Stores the bare pointer and takes no hold on the route, unlike the objects built on
    // HeldNode. The route may be gone by the time it is used, which is why deleteRoute looks it up
    // among the context's current routes first.
    explicit RouteObject(void* route) : SAIObject(SAIClassNamed("X3DRoute"), NoMembers()), m_route(route) {}
    void* Route() const { return m_route; }

private:
    void* m_route;
};

// A snapshot of a context's routes.
class RouteArray final : public SAIObject {
public:
    // Keeps a copy of the pointers as they were when asked for; routes added or deleted later do
    // not change it, and none of them is held.
    explicit RouteArray(std::vector<void*> routes)
        : SAIObject(SAIClassNamed("X3DRouteArray"), NoMembers()), m_routes(std::move(routes)) {}

private:
    std::vector<void*> m_routes;
};

// A PROTO or EXTERNPROTO declaration of a scene, found again by name whenever it is used: a declaration
// the scene removed is never reached.
class ProtoDeclaration final : public SAIObject {
public:
    // The flag has to agree with the class passed in, because it decides which message looks the
    // declaration up and which update member accepts the object.
    ProtoDeclaration(const SAIClass& type, bool external) : SAIObject(type, NoMembers()), m_external(external) {}
    void Bind(const EngineLinkPtr& link, void* scene, void* declaration, std::string name) {
        SetLink(link);
        // The hold is on the scene, not on the declaration: the scene has to stay valid so that it
        // can be asked by name later.
        m_scene = std::make_unique<HeldNode>(link, scene);
        m_declaration = declaration;
        m_name = std::move(name);
    }
    bool External() const { return m_external; }
    // The declaration when the scene still has it under the name it was last given.
    void* LiveDeclaration() const {
        // Both are null in an object a page created by class id, which therefore never counts as
        // live.
        if (!m_scene || !m_declaration)
            return nullptr;
        void* found = nullptr;
        const int32_t sent = SendRaw(m_external ? 34 : 31, {m_scene->Get(), &m_name}, {&found});
        // The pointer is compared as well as the name: if the name now belongs to another
        // declaration, the lookup succeeds with a different pointer and the answer is still null.
        return sent == 0 && found == m_declaration ? found : nullptr;
    }
    // Has to follow each successful rename in the engine; with the old name kept, LiveDeclaration
    // would no longer find the declaration.
    void Renamed(std::string name) { m_name = std::move(name); }

private:
    bool m_external;
    std::unique_ptr<HeldNode> m_scene;
    void* m_declaration = nullptr;
    std::string m_name;
};

// A snapshot of one field-table entry; its properties are read-only.
class FieldDefinition final : public SAIObject {
public:
    // Needs no link, because name, access and type are copied in; the properties stay readable
    // after the engine has gone.
    FieldDefinition(std::string name, int32_t access, int32_t type)
        : SAIObject(SAIClassNamed("X3DFieldDefinition"), Table()), m_name(std::move(name)), m_access(access), m_type(type) {}

private:
    // The unchecked cast relies on this table being given only to FieldDefinition objects, so a
    // handler from it receives no other kind.
    static FieldDefinition& Of(IDispatch& self) { return static_cast<FieldDefinition&>(self); }
    static const DispatchTable& Table() {
        // Listing a put beside each get lets a script that assigns to the property receive
        // kRefused from the handler itself.
        const auto refuse = [](IDispatch&, const std::vector<Variant>&, Variant&) { return SAIError::kRefused; };
        static const DispatchTable table({
            {u"accessType", ObjectMember(0), DISPATCH_PROPERTYPUT, {VT_VARIANT}, refuse},
            {u"accessType", ObjectMember(0), DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = Variant::FromInt32(Of(self).m_access);
                 return S_OK;
             }},
            {u"dataType", ObjectMember(2), DISPATCH_PROPERTYPUT, {VT_VARIANT}, refuse},
            {u"dataType", ObjectMember(2), DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = Variant::FromInt32(Of(self).m_type);
                 return S_OK;
             }},
            {u"name", ObjectMember(4), DISPATCH_PROPERTYPUT, {VT_VARIANT}, refuse},
            {u"name", ObjectMember(4), DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) { return TextResult(Of(self).m_name, result); }},
        });
        return table;
    }

    std::string m_name;
    int32_t m_access;
    int32_t m_type;
};

// The entries of a node type's field table, asked of the engine on every use.
class FieldDefinitionArray final : public SAIObject {
public:
    // Starts unbound, and Count answers kFailed until Bind is called. NodeObject also makes
    // short-lived ones as local variables to read a field table; such an object must not be handed
    // out, since its lifetime is the scope and not its reference count.
    FieldDefinitionArray() : SAIObject(SAIClassNamed("X3DFieldDefinitionArray"), Table()) {}
    void Bind(const EngineLinkPtr& link, void* node) {
        SetLink(link);
        m_node = std::make_unique<HeldNode>(link, node);
    }

    HRESULT Count(int32_t& count) const {
        // The holder exists after Bind but is empty when the engine refused the hold, so both
        // levels are tested.
        if (!m_node || !m_node->Get())
            return SAIError::kFailed;
        return Send(56, {m_node->Get()}, {&count});
    }
    HRESULT Entry(int32_t index, std::string& name, int32_t& access, int32_t& type) const {
        int32_t count = 0;
        const HRESULT counted = Count(count);
        if (Failed(counted))
            return counted;
        // The range is tested on the full 32-bit index before it is narrowed to the 16 bits the
        // message takes; otherwise 65536 would turn into 0 and answer the first entry.
        if (index < 0 || index >= count)
            return DISP_E_BADINDEX;
        const auto entry = static_cast<uint16_t>(index);
        const char* text = nullptr;
        const HRESULT sent = Send(55, {m_node->Get(), &entry}, {&text, &access, &type});
        // The engine's characters are copied at once, so the caller's string does not depend on
        // how long the engine keeps them. On failure the name is left alone.
        if (Succeeded(sent))
            name = TextOrEmpty(text);
        return sent;
    }
    // Builds a new snapshot object on each call, so asking twice for one index gives two separate
    // objects.
    HRESULT Definition(int32_t index, Variant& result) const {
        std::string name;
        int32_t access = 0;
        int32_t type = 0;
        const HRESULT read = Entry(index, name, access, type);
        if (Succeeded(read))
            result = ObjectResult(MakeFieldDefinition(name, access, type));
        return read;
    }

protected:
    // Accepts names that NumericMemberId can read as an element. The index is not compared with
    // the count here; one that is out of range is refused by Entry when the id is invoked.
    HRESULT IdOfUnknownName(const Bstr& name, DispId& id) override {
        const std::optional<DispId> numeric = NumericMemberId(name);
        if (!numeric)
            return DISP_E_UNKNOWNNAME;
        id = *numeric;
        return S_OK;
    }
    HRESULT InvokeUnknownId(DispId id, uint16_t flags, const DispParams&, Variant* result, uint32_t*) override {
        if (id < kFirstSceneElementId)
            return DISP_E_MEMBERNOTFOUND;
        // Read is tested before write, so a call that carries both flags is treated as a read.
        if (flags & DISPATCH_PROPERTYGET) {
            Variant value;
            const HRESULT read = Definition(id - kFirstSceneElementId, value);
            // The local value is moved out only on success, which leaves the caller's result
            // untouched after a failure and allows a null result pointer.
            if (Succeeded(read) && result)
                *result = std::move(value);
            return read;
        }
        // Elements are as read-only as set1Value is, and both answer kRefused.
        if (flags & DISPATCH_PROPERTYPUT)
            return SAIError::kRefused;
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    static FieldDefinitionArray& Of(IDispatch& self) { return static_cast<FieldDefinitionArray&>(self); }
    static const DispatchTable& Table() {
        // One handler serves both the size method and the length property, so the two cannot
        // disagree.
        const DispatchHandler count = CountMember<FieldDefinitionArray>();
        static const DispatchTable table({
            {u"get1Value", ObjectMember(0), DISPATCH_METHOD, {VT_I4},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 // A negative or too large index needs no test here: Entry answers DISP_E_BADINDEX
                 // for it.
                 return Of(self).Definition(static_cast<int32_t>(arguments[0].Integer()), result);
             }},
            {u"set1Value", ObjectMember(1), DISPATCH_METHOD, {VT_I4, VT_VARIANT},
             [](IDispatch&, const std::vector<Variant>&, Variant&) { return SAIError::kRefused; }},
            {u"size", ObjectMember(2), DISPATCH_METHOD, {}, count},
            {u"length", ObjectMember(3), DISPATCH_PROPERTYGET, {}, count},
        });
        return table;
    }

    std::unique_ptr<HeldNode> m_node;
};

// Decides whether a field of this type can be used as a property of its node. A type refused here
// still has its name resolved to an id, but invoking that id answers DISP_E_MEMBERNOTFOUND;
// getField does not consult this list.
bool HasFieldProperty(int32_t type) {
    switch (type) {
    case 14: // SFVec4f has a field object but no property form
    case 11: case 12: case 13: case 16: case 17: case 19: case 20: case 21: case 22: case 23:
        return false;
    default:
        // With the cases above taken out, this accepts 0 to 10, 15, 18, 32 to 40, 42, 47 and 50.
        // Type 41, for instance, falls in a gap and is refused.
        return (type >= 0 && type <= 18) || (type >= 32 && type <= 40) || type == 42 || type == 47 || type == 50;
    }
}

// One node of the scene; its fields are also its properties.
class NodeObject final : public SAIObject {
public:
    NodeObject() : SAIObject(SAIClassNamed("X3DNode"), Table()) {}
    void Bind(const EngineLinkPtr& link, void* node) {
        SetLink(link);
        m_node = std::make_unique<HeldNode>(link, node);
    }
    // Null before Bind and when the engine refused the hold. A non-null node also means that
    // Link() is set, since HeldNode keeps a node only after a live link answered; the methods
    // below rely on this when they read the link's application.
    void* Node() const { return m_node ? m_node->Get() : nullptr; }

    // The field object of the named field: kFailed for a name the node lacks, kNoEntry for a field
    // type without a field object class.
    HRESULT FieldObject(const std::string& name, Variant& result) const {
        if (!Node())
            return SAIError::kFailed;
        // Works in two steps: the name gives the field, its definition and its index, then the
        // index gives the access and type that MakeFieldObject needs to choose a class.
        FieldBinding binding;
        uint16_t index = 0xFFFF;
        void* definition = nullptr;
        const HRESULT found =
            Send(45, {Link()->application, &name, Node()}, {&binding.field, &definition, &index});
        // Any failure of the lookup becomes kFailed, including a missing engine, while a failure
        // of the second message is passed on with its own code.
        if (Failed(found))
            return SAIError::kFailed;
        const char* entryName = nullptr;
        const HRESULT described = Send(55, {Node(), &index}, {&entryName, &binding.access, &binding.type});
        if (Failed(described))
            return described;
        // For a node's field the owner to keep alive and the node that receives the value are the
        // same; getRootNodes shows the case where they differ.
        binding.owner = Node();
        binding.node = Node();
        binding.definition = definition;
        binding.name = name;
        // The preset 0xFFFF would become -1 here, the same value an unset FieldBinding carries.
        binding.index = static_cast<int16_t>(index);
        IDispatch* field = MakeFieldObject(Link(), std::move(binding));
        // A null field is still wrapped, which gives a null object value, and the return below
        // reports kNoEntry for it.
        result = ObjectResult(field);
        return field ? S_OK : SAIError::kNoEntry;
    }

protected:
    // Makes each field reachable by name: the node's field table is searched in order and the
    // matching position becomes the id, so the third field gets 12. Entry asks for the count again
    // each time, so a table of n fields costs up to 2n + 1 messages besides the hold and release.
    HRESULT IdOfUnknownName(const Bstr& name, DispId& id) override {
        FieldDefinitionArray definitions;
        if (!Node())
            return DISP_E_UNKNOWNNAME;
        definitions.Bind(Link(), Node());
        int32_t count = 0;
        if (Failed(definitions.Count(count)))
            return DISP_E_UNKNOWNNAME;
        // Converted once before the loop; the comparison below is on exact UTF-8 bytes, so case
        // matters.
        const std::string wanted = ToEngineText(name);
        for (int32_t i = 0; i < count; ++i) {
            std::string entry;
            int32_t access = 0;
            int32_t type = 0;
            // An entry that cannot be read is passed over and the search goes on.
            if (Succeeded(definitions.Entry(i, entry, access, type)) && entry == wanted) {
                id = kFirstSceneElementId + i;
                return S_OK;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT InvokeUnknownId(DispId id, uint16_t flags, const DispParams& parameters, Variant* result, uint32_t*) override;

private:
    static NodeObject& Of(IDispatch& self) { return static_cast<NodeObject&>(self); }
    static const DispatchTable& Table();
    // Shared by getName and getTypeName, which differ only in the message number. An engine answer
    // without text becomes an empty string and not an error.
    HRESULT TextOf(uint32_t message, Variant& result) const {
        if (!Node())
            return SAIError::kFailed;
        const char* text = nullptr;
        const HRESULT sent = Send(message, {Node()}, {&text});
        return Failed(sent) ? sent : TextResult(TextOrEmpty(text), result);
    }

    std::unique_ptr<HeldNode> m_node;
};

// A value for a field property: scalar and text fields take anything that converts; the others a field
// object of this library of the same class, whose value is copied.
HRESULT PutFieldProperty(IDispatch* field, int32_t type, const Variant& value) {
    // Finds setValue by name, because the field classes are reached only through IDispatch here,
    // and passes the value as its single argument.
    const auto set = [field](Variant argument) {
        DispParams parameters;
        parameters.arguments = {std::move(argument)};
        DispId id = DISPID_UNKNOWN;
        const Bstr name = u"setValue";
        if (Failed(field->GetIDsOfNames(&name, 1, &id)))
            return DISP_E_MEMBERNOTFOUND;
        return field->Invoke(id, DISPATCH_METHOD, parameters, nullptr, nullptr);
    };
    // VT_EMPTY marks a type that has no scalar form and sends it on to the object path below.
    VarType scalar = VT_EMPTY;
    switch (type) {
    case 0: scalar = VT_BOOL; break;
    case 1: scalar = VT_R4; break;
    case 2: case 18: scalar = VT_R8; break;
    case 3: scalar = VT_INT; break;
    case 4: scalar = VT_BSTR; break;
    default: break;
    }
    if (scalar != VT_EMPTY) {
        Variant converted;
        // The value is converted before the field is touched, so one that does not fit leaves the
        // field as it was. Type 1, for example, asks for VT_R4 and answers DISP_E_TYPEMISMATCH if
        // ChangeType cannot produce it.
        if (Failed(ChangeType(value, scalar, converted)))
            return DISP_E_TYPEMISMATCH;
        return set(std::move(converted));
    }
    // Tested ahead of the object path, so even a source object of the same class is refused for
    // this type.
    if (type == 9)
        return SAIError::kNotImplemented;
    SAIObject* source = value.Type() == VT_DISPATCH ? SAIObject::FromUnknown(value.Object()) : nullptr;
    SAIObject* target = SAIObject::FromUnknown(field);
    // Classes are compared by the address of their description. Being of one class means that what
    // the source's getValue answers is in the form the target's setValue takes; null and foreign
    // objects fail here as well.
    if (!source || !target || &source->Class() != &target->Class())
        return DISP_E_TYPEMISMATCH;
    Variant copied;
    DispId getter = DISPID_UNKNOWN;
    const Bstr name = u"getValue";
    if (Failed(source->GetIDsOfNames(&name, 1, &getter)))
        return DISP_E_TYPEMISMATCH;
    const HRESULT read = source->Invoke(getter, DISPATCH_METHOD, DispParams{}, &copied, nullptr);
    // A failed read keeps its own code and setValue is not called.
    return Failed(read) ? read : set(std::move(copied));
}

// Reads or writes a field as a property of its node. The id is turned back into a table index, the
// entry's name leads to a field object, and that object does the work. With id 12, entry 2 is read
// again from the engine. Failures on the way to the field object are reported as
// DISP_E_MEMBERNOTFOUND.
HRESULT NodeObject::InvokeUnknownId(DispId id, uint16_t flags, const DispParams& parameters, Variant* result, uint32_t*) {
    if (id < kFirstSceneElementId || !Node())
        return DISP_E_MEMBERNOTFOUND;
    FieldDefinitionArray definitions;
    definitions.Bind(Link(), Node());
    std::string name;
    int32_t access = 0;
    int32_t type = 0;
    // The type is checked before a field object is made, so a type without a property form costs
    // no further messages.
    if (Failed(definitions.Entry(id - kFirstSceneElementId, name, access, type)) || !HasFieldProperty(type))
        return DISP_E_MEMBERNOTFOUND;
    Variant fieldValue;
    if (Failed(FieldObject(name, fieldValue)))
        return DISP_E_MEMBERNOTFOUND;
    ComPtr<IDispatch> field;
    // fieldValue keeps the field object alive during this call; the query only obtains the
    // interface that Invoke is called on.
    ComPtr<IUnknown>(fieldValue.Object()).QueryInto(IID_IDispatch, field);
    if (!field)
        return DISP_E_MEMBERNOTFOUND;
    if (flags & DISPATCH_PROPERTYGET) {
        if (!result)
            return E_POINTER;
        // Reading normally hands out the field object itself, so a script can go on to call its
        // methods. Type 10 is the exception: its getValue is called and the script receives the
        // value directly.
        if (type != 10) {
            *result = fieldValue;
            return S_OK;
        }
        DispId getter = DISPID_UNKNOWN;
        const Bstr getValue = u"getValue";
        field->GetIDsOfNames(&getValue, 1, &getter);
        return field->Invoke(getter, DISPATCH_METHOD, DispParams{}, result, nullptr);
    }
    if (flags & DISPATCH_PROPERTYPUT) {
        if (parameters.arguments.empty())
            return DISP_E_BADPARAMCOUNT;
        // The value is taken from the end of the argument list; the test above makes sure there is
        // one.
        return PutFieldProperty(field.Get(), type, parameters.arguments.back());
    }
    return DISP_E_MEMBERNOTFOUND;
}

const DispatchTable& NodeObject::Table() {
    static const DispatchTable table({
        {u"getField", ObjectMember(0), DISPATCH_METHOD, {VT_BSTR},
         [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
             // The name is cut at its first zero character by ToEngineText before the engine sees
             // it.
             return Of(self).FieldObject(ToEngineText(arguments[0].Text()), result);
         }},
        {u"getFieldDefinitions", ObjectMember(1), DISPATCH_METHOD, {},
         [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
             if (!Of(self).Node())
                 return SAIError::kFailed;
             // The array takes its own hold on the node, so it keeps working after the script lets
             // go of this object.
             result = ObjectResult(MakeFieldDefinitionArray(Of(self).Link(), Of(self).Node()));
             return S_OK;
         }},
        {u"getName", ObjectMember(2), DISPATCH_METHOD, {},
         [](IDispatch& self, const std::vector<Variant>&, Variant& result) { return Of(self).TextOf(47, result); }},
        {u"getTypeName", ObjectMember(3), DISPATCH_METHOD, {},
         [](IDispatch& self, const std::vector<Variant>&, Variant& result) { return Of(self).TextOf(48, result); }},
        {u"toVRMLString", ObjectMember(4), DISPATCH_METHOD, {},
         [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
             if (!Of(self).Node())
                 return SAIError::kFailed;
             std::string* text = nullptr;
             const HRESULT sent = Of(self).Send(49, {Of(self).Link()->application, Of(self).Node()}, {&text});
             // The engine made the text for this call; both libraries share one allocator.
             const std::unique_ptr<std::string> owned(text);
             // The text already has an owner at this point, so leaving early frees it too.
             if (Failed(sent))
                 return sent;
             return TextResult(owned ? *owned : std::string(), result);
         }},
    });
    return table;
}

// An execution context or scene: one scene root of the engine, held for as long as the object lives.
class SceneObject final : public SAIObject {
public:
    // Serves two classes with one type: the flag picks the table, and a scene's table is the
    // context's plus addRootNode and removeRootNode.
    SceneObject(const SAIClass& type, bool scene) : SAIObject(type, scene ? SceneTable() : ContextTable()) {}
    void Bind(const EngineLinkPtr& link, void* root) {
        SetLink(link);
        m_root = std::make_unique<HeldNode>(link, root);
    }
    // Null for an unbound object or a refused hold; most members then answer kNoScene.
    void* Root() const { return m_root ? m_root->Get() : nullptr; }

private:
    static SceneObject& Of(IDispatch& self) { return static_cast<SceneObject&>(self); }
    // Accepts a missing link because createNode and createProto put this value into their argument
    // list before NodeResult has tested the root.
    void* App() const { return Link() ? Link()->application : nullptr; }

    // Used for the texts the engine keeps per scene root; the message number selects which one.
    HRESULT FileText(uint32_t message, Variant& result) const {
        if (!Root())
            return SAIError::kNoScene;
        const char* text = nullptr;
        const HRESULT sent = Send(message, {Root()}, {&text});
        return Failed(sent) ? sent : TextResult(TextOrEmpty(text), result);
    }
    // The caller supplies the whole input record, so one body serves lookup and creation although
    // their slots differ. The argument list is built before the root is tested, so it may contain
    // null pointers, which do not reach the engine in that case.
    HRESULT NodeResult(uint32_t message, std::initializer_list<const void*> in, Variant& result) const {
        if (!Root())
            return SAIError::kNoScene;
        void* node = nullptr;
        const HRESULT sent = Send(message, in, {&node});
        if (Failed(sent))
            return sent;
        // Success without a node is turned into a failure, so a script does not receive an object
        // that stands for nothing.
        if (!node)
            return SAIError::kFailed;
        // The new object asks the engine for its own hold on the node.
        result = ObjectResult(MakeNodeObject(Link(), node));
        return S_OK;
    }
    HRESULT NameOnly(uint32_t message, const Variant& name) const {
        if (!Root())
            return SAIError::kNoScene;
        // The record carries the address of this string, so it has to live until Send returns.
        const std::string text = ToEngineText(name.Text());
        return Send(message, {Root(), &text});
    }
    // The flag chooses between the same two lookup messages that LiveDeclaration uses, so the
    // object returned can later be found again in the same way.
    HRESULT Declaration(bool external, const Variant& name, Variant& result) const {
        if (!Root())
            return SAIError::kNoScene;
        const std::string text = ToEngineText(name.Text());
        void* declaration = nullptr;
        const HRESULT sent = Send(external ? 34 : 31, {Root(), &text}, {&declaration});
        if (Failed(sent))
            return sent;
        if (!declaration)
            return SAIError::kNoEntry;
        // The name asked for is stored in the object, since later lookups go by it.
        result = ObjectResult(MakeProtoDeclaration(Link(), external, Root(), declaration, text));
        return S_OK;
    }
    HRESULT UpdateDeclaration(bool external, const Variant& name, const Variant& object) const {
        auto* declaration = object.Type() == VT_DISPATCH ? SAIObject::As<ProtoDeclaration>(object.Object()) : nullptr;
        // An object of the wrong kind is refused here, so an extern declaration cannot be passed
        // to updateProtoDeclaration, nor the other way round.
        if (!declaration || declaration->External() != external)
            return DISP_E_TYPEMISMATCH;
        void* live = declaration->LiveDeclaration();
        if (!live)
            return SAIError::kNoEntry;
        const std::string text = ToEngineText(name.Text());
        // One message serves both kinds, as the kind was settled above. It gets the pointer just
        // confirmed by LiveDeclaration and not the one stored earlier.
        const HRESULT sent = Send(32, {Root(), &text, live});
        if (Succeeded(sent))
            declaration->Renamed(text);
        return sent;
    }
    // The engine's routes of this context.
    bool Routes(std::vector<core::Route*>& routes) const { return Succeeded(Send(38, {Root()}, {&routes})); }

    // Returns a fresh list on each call, so that SceneTable can append to its own copy without
    // changing the context's table.
    static std::vector<DispatchMember> ContextMembers() {
        // Each helper returns a handler that captures its number or flag by value; the handlers
        // stay in a static table long after this function has returned.
        const auto fileText = [](uint32_t message) {
            return [message](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                return Of(self).FileText(message, result);
            };
        };
        const auto nameOnly = [](uint32_t message) {
            return [message](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                return Of(self).NameOnly(message, arguments[0]);
            };
        };
        const auto declaration = [](bool external) {
            return [external](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                return Of(self).Declaration(external, arguments[0], result);
            };
        };
        const auto update = [](bool external) {
            return [external](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                return Of(self).UpdateDeclaration(external, arguments[0], arguments[1]);
            };
        };
        return {
            {u"getSpecificationVersion", ObjectMember(0), DISPATCH_METHOD, {}, fileText(19)},
            {u"getEncoding", ObjectMember(1), DISPATCH_METHOD, {}, fileText(20)},
            {u"getProfile", ObjectMember(2), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 // The profile name comes back as a page value and is converted to UTF-8 again,
                 // because MakeProfileInfo takes engine text. It serves as both name and title,
                 // and the level is always 3.
                 Variant name;
                 const HRESULT read = Of(self).FileText(21, name);
                 if (Failed(read))
                     return read;
                 const std::string text = ToEngineText(name.Text());
                 result = ObjectResult(MakeProfileInfo(text, 3, text, ProviderUrl(Of(self).Link())));
                 return S_OK;
             }},
            {u"getComponents", ObjectMember(3), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 if (!Of(self).Root())
                     return SAIError::kNoScene;
                 // A map is ordered by its keys, so the component list comes out sorted by name.
                 std::map<std::string, int> components;
                 const HRESULT sent = Of(self).Send(22, {Of(self).Root()}, {&components});
                 if (Failed(sent))
                     return sent;
                 // Fetched once ahead of the loop, since each call reads the engine's profile
                 // table.
                 const std::string provider = ProviderUrl(Of(self).Link());
                 std::vector<ComPtr<IDispatch>> entries;
                 for (const auto& [name, level] : components)
                     entries.push_back(ComPtr<IDispatch>::Adopt(MakeComponentInfo(name, level, name, provider)));
                 result = ObjectResult(MakeInfoArray(true, std::move(entries)));
                 return S_OK;
             }},
            {u"getWorldURL", ObjectMember(4), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 std::string url;
                 // This message takes the application and not the scene root. With no link the
                 // null application goes no further, because Send answers kNoApplication first.
                 const HRESULT sent = Of(self).Send(23, {Of(self).App()}, {&url});
                 return Failed(sent) ? sent : TextResult(url, result);
             }},
            {u"getNamedNode", ObjectMember(5), DISPATCH_METHOD, {VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 const std::string name = ToEngineText(arguments[0].Text());
                 // An unbound context passes a null root here, and NodeResult answers kNoScene
                 // before anything is sent.
                 return Of(self).NodeResult(24, {Of(self).Root(), &name}, result);
             }},
            {u"createNode", ObjectMember(6), DISPATCH_METHOD, {VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 const std::string type = ToEngineText(arguments[0].Text());
                 // Creation needs the application in front of the root, unlike the lookup by name
                 // above; createProto uses the same order with its own message.
                 return Of(self).NodeResult(25, {Of(self).App(), Of(self).Root(), &type}, result);
             }},
            {u"createProto", ObjectMember(7), DISPATCH_METHOD, {VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 const std::string type = ToEngineText(arguments[0].Text());
                 return Of(self).NodeResult(26, {Of(self).App(), Of(self).Root(), &type}, result);
             }},
            {u"updateNamedNode", ObjectMember(8), DISPATCH_METHOD, {VT_BSTR, VT_VARIANT},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                 // An empty value, a foreign object and an object that is not a node all give null
                 // and are refused as a type mismatch, ahead of the test for a scene.
                 void* node = arguments[1].Type() == VT_DISPATCH ? NodeHandleOf(arguments[1].Object()) : nullptr;
                 if (!node)
                     return DISP_E_TYPEMISMATCH;
                 if (!Of(self).Root())
                     return SAIError::kNoScene;
                 const std::string name = ToEngineText(arguments[0].Text());
                 return Of(self).Send(27, {Of(self).Root(), &name, node});
             }},
            {u"updateImportedNode", ObjectMember(9), DISPATCH_METHOD, {VT_BSTR, VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                 if (!Of(self).Root())
                     return SAIError::kNoScene;
                 const std::string first = ToEngineText(arguments[0].Text());
                 const std::string second = ToEngineText(arguments[1].Text());
                 return Of(self).Send(28, {Of(self).Root(), &first, &second});
             }},
            {u"removeNamedNode", ObjectMember(10), DISPATCH_METHOD, {VT_BSTR}, nameOnly(29)},
            {u"removeImportedNode", ObjectMember(11), DISPATCH_METHOD, {VT_BSTR}, nameOnly(30)},
            {u"getProtoDeclaration", ObjectMember(12), DISPATCH_METHOD, {VT_BSTR}, declaration(false)},
            {u"updateProtoDeclaration", ObjectMember(13), DISPATCH_METHOD, {VT_BSTR, VT_VARIANT}, update(false)},
            {u"removeProtoDeclaration", ObjectMember(14), DISPATCH_METHOD, {VT_BSTR}, nameOnly(33)},
            {u"getExternProtoDeclaration", ObjectMember(15), DISPATCH_METHOD, {VT_BSTR}, declaration(true)},
            {u"updateExternProtoDeclaration", ObjectMember(16), DISPATCH_METHOD, {VT_BSTR, VT_VARIANT}, update(true)},
            {u"removeExternProtoDeclaration", ObjectMember(17), DISPATCH_METHOD, {VT_BSTR}, nameOnly(36)},
            {u"getRootNodes", ObjectMember(18), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 if (!Of(self).Root())
                     return SAIError::kNoScene;
                 FieldBinding binding;
                 void* definition = nullptr;
                 const HRESULT sent = Of(self).Send(37, {Of(self).Root()}, {&binding.field, &definition});
                 if (Failed(sent))
                     return sent;
                 // A successful answer without a field is treated as having no scene.
                 if (!binding.field)
                     return SAIError::kNoScene;
                 // The scene root is the owner to keep alive, while binding.node stays null and
                 // the index stays -1: the root nodes are a field of the scene and not of a node.
                 // The engine reports no type or access in this answer, so both are set by hand.
                 binding.owner = Of(self).Root();
                 binding.type = 42;
                 binding.access = 3;
                 result = ObjectResult(MakeFieldObject(Of(self).Link(), std::move(binding)));
                 return S_OK;
             }},
            {u"getRoutes", ObjectMember(19), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 if (!Of(self).Root())
                     return SAIError::kNoScene;
                 std::vector<core::Route*> routes;
                 if (!Of(self).Routes(routes))
                     return SAIError::kFailed;
                 // The range constructor turns each route pointer into a plain one; the array does
                 // not follow later changes in the context.
                 result = ObjectResult(MakeRouteArray(std::vector<void*>(routes.begin(), routes.end())));
                 return S_OK;
             }},
            {u"addRoute", ObjectMember(20), DISPATCH_METHOD, {VT_VARIANT, VT_BSTR, VT_VARIANT, VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 const auto nodeOf = [](const Variant& value) -> void* {
                     return value.Type() == VT_DISPATCH ? NodeHandleOf(value.Object()) : nullptr;
                 };
                 void* from = nodeOf(arguments[0]);
                 void* to = nodeOf(arguments[2]);
                 // Separates two reasons for a null node: a value that carries an object but gives
                 // no node handle is refused here, whereas a value without an object passes and
                 // reaches the engine as a null node.
                 const bool foreign = (arguments[0].Object() && !from) || (arguments[2].Object() && !to);
                 if (foreign)
                     return DISP_E_TYPEMISMATCH;
                 if (!Of(self).Root())
                     return SAIError::kNoScene;
                 const std::string fromField = ToEngineText(arguments[1].Text());
                 const std::string toField = ToEngineText(arguments[3].Text());
                 void* route = nullptr;
                 // Slots go in the order root, source node, source field, target node, target
                 // field; both strings have to outlive the call.
                 const HRESULT sent = Of(self).Send(39, {Of(self).Root(), from, &fromField, to, &toField}, {&route});
                 if (Failed(sent))
                     return sent;
                 // Both fields exist but the engine refused to join them (different types).
                 if (!route)
                     return SAIError::kRefused;
                 result = ObjectResult(MakeRouteObject(route));
                 return S_OK;
             }},
            {u"deleteRoute", ObjectMember(21), DISPATCH_METHOD, {VT_VARIANT},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                 // The cast to RouteObject keeps other objects of this library out as well as
                 // foreign ones.
                 auto* route = arguments[0].Type() == VT_DISPATCH ? SAIObject::As<RouteObject>(arguments[0].Object()) : nullptr;
                 if (!route)
                     return DISP_E_TYPEMISMATCH;
                 if (!Of(self).Root())
                     return SAIError::kNoScene;
                 // Only a route the context still has is deleted: a second delete never reaches a
                 // route that is gone.
                 std::vector<core::Route*> routes;
                 if (!Of(self).Routes(routes))
                     return SAIError::kFailed;
                 for (core::Route* live : routes) {
                     // Only addresses are compared, so a stale pointer in the page's route object
                     // is not followed.
                     if (static_cast<void*>(live) == route->Route())
                         return Of(self).Send(40, {route->Route()});
                 }
                 // Reached for a route already deleted and for one that belongs to a different
                 // context.
                 return SAIError::kNoEntry;
             }},
        };
    }

    static const DispatchTable& ContextTable() {
        static const DispatchTable table(ContextMembers());
        return table;
    }
    static const DispatchTable& SceneTable() {
        // The list is built by a lambda run once, when the static table is first needed: the
        // shared members are copied and the two scene members added.
        static const DispatchTable table([] {
            std::vector<DispatchMember> members = ContextMembers();
            // Has three outcomes: a usable node gives S_OK, an object that is not a node of this
            // library gives DISP_E_TYPEMISMATCH, and a value holding no object gives kUnknownName.
            const auto nodeArgument = [](const Variant& value, void*& node) {
                node = value.Type() == VT_DISPATCH ? NodeHandleOf(value.Object()) : nullptr;
                if (!node && value.Object())
                    return DISP_E_TYPEMISMATCH;
                return node ? S_OK : SAIError::kUnknownName;
            };
            members.push_back({u"addRootNode", SceneMember(0), DISPATCH_METHOD, {VT_VARIANT},
                               [nodeArgument](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                                   void* node = nullptr;
                                   // The argument is judged before the scene, so a bad argument on
                                   // an unbound scene reports the argument's error and not
                                   // kNoScene.
                                   const HRESULT checked = nodeArgument(arguments[0], node);
                                   if (Failed(checked))
                                       return checked;
                                   return Of(self).Root() ? Of(self).Send(43, {Of(self).Root(), node}) : SAIError::kNoScene;
                               }});
            members.push_back({u"removeRootNode", SceneMember(1), DISPATCH_METHOD, {VT_VARIANT},
                               [nodeArgument](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                                   void* node = nullptr;
                                   // Unlike addRootNode, the removal passes the node by address in
                                   // the output record, so the engine may write to this local
                                   // variable; the page's node object is unaffected.
                                   const HRESULT checked = nodeArgument(arguments[0], node);
                                   if (Failed(checked))
                                       return checked;
                                   // The node object keeps standing for the node it holds.
                                   return Of(self).Root() ? Of(self).Send(44, {Of(self).Root()}, {&node}) : SAIError::kNoScene;
                               }});
            return members;
        }());
        return table;
    }

    std::unique_ptr<HeldNode> m_root;
};

} // namespace

// The node is stored only when the engine answered 0 to the hold. A null Get() therefore means
// that nothing is held, and the destructor then has nothing to release.
HeldNode::HeldNode(const EngineLinkPtr& link, void* node) : m_link(link) {
    if (node && SendOnLink(link, SAIMessageNumber::kHoldNode, link ? link->application : nullptr, node) == 0)
        m_node = node;
}

HeldNode::~HeldNode() {
    // The link object outlives the engine, so its lifetime token decides: once the engine is gone
    // the handle may not be used, and the release is skipped.
    if (m_node && m_link && m_link->Alive())
        SendOnLink(m_link, SAIMessageNumber::kReleaseNode, m_link->application, m_node);
}

com::IDispatch* MakeSceneObject(const EngineLinkPtr& link, void* root) {
    // Bound scene objects always take the X3DScene class and its larger table; a plain
    // X3DExecutionContext comes only from NewSceneFamilyObject.
    auto* scene = new SceneObject(SAIClassNamed("X3DScene"), true);
    scene->Bind(link, root);
    return scene;
}

com::IDispatch* MakeNodeObject(const EngineLinkPtr& link, void* node) {
    // The new object starts with the one reference that passes to the caller, usually through
    // ObjectResult.
    auto* object = new NodeObject();
    object->Bind(link, node);
    return object;
}

// Takes no link, because a route object sends nothing itself; the context that deletes the route
// does.
com::IDispatch* MakeRouteObject(void* route) { return new RouteObject(route); }

com::IDispatch* MakeRouteArray(std::vector<void*> routes) { return new RouteArray(std::move(routes)); }

com::IDispatch* MakeProtoDeclaration(const EngineLinkPtr& link, bool external, void* scene, void* declaration,
                                     const std::string& name) {
    // The class and the flag are derived from the same argument, which keeps them in agreement.
    auto* object = new ProtoDeclaration(SAIClassNamed(external ? "X3DExternProtoDeclaration" : "X3DProtoDeclaration"), external);
    object->Bind(link, scene, declaration, name);
    return object;
}

com::IDispatch* MakeFieldDefinition(const std::string& name, int32_t access, int32_t type) {
    return new FieldDefinition(name, access, type);
}

com::IDispatch* MakeFieldDefinitionArray(const EngineLinkPtr& link, void* node) {
    auto* array = new FieldDefinitionArray();
    array->Bind(link, node);
    return array;
}

// The handle is borrowed: it stays held only while the object passed in is alive, so a caller that
// keeps it longer needs a hold of its own. NodeHandleOf follows the same rule.
void* SceneHandleOf(com::IUnknown* object) {
    auto* scene = SAIObject::As<SceneObject>(object);
    return scene ? scene->Root() : nullptr;
}

void* NodeHandleOf(com::IUnknown* object) {
    auto* node = SAIObject::As<NodeObject>(object);
    return node ? node->Node() : nullptr;
}

// Makes objects with no link and no held node. The class description is passed on only where one
// type serves two classes; the other constructors look up their own by name. The null at the end
// lets NewSAIObject go on to the next family.
com::IDispatch* NewSceneFamilyObject(const SAIClass& type) {
    const std::string name = type.coclass;
    if (name == "X3DExecutionContext" || name == "X3DScene")
        return new SceneObject(type, name == "X3DScene");
    if (name == "X3DNode")
        return new NodeObject();
    // A null pointer matches no route a context lists, so handing this object to deleteRoute ends
    // in kNoEntry.
    if (name == "X3DRoute")
        return new RouteObject(nullptr);
    if (name == "X3DRouteArray")
        return new RouteArray({});
    if (name == "X3DProtoDeclaration" || name == "X3DExternProtoDeclaration")
        return new ProtoDeclaration(type, name == "X3DExternProtoDeclaration");
    if (name == "X3DFieldDefinition")
        return new FieldDefinition(std::string(), 0, 0);
    if (name == "X3DFieldDefinitionArray")
        return new FieldDefinitionArray();
    return nullptr;
}

} // namespace control::sai
