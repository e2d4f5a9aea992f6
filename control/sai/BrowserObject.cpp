/*
 * Builds the objects a page's script works with: the browser, its profile and component
 * information, and the events and listeners. The classes pass static dispatch tables to SAIObject,
 * and the table's functions get the object back by casting the IDispatch they are called on.
 * Browser members become numbered messages sent over an EngineLink, with addresses for the inputs
 * and outputs; the application comes first among the inputs. CreateBrowserObject fills that link
 * before the browser is handed out and also records it weakly, so that information lists created
 * later by class name can read the same engine's tables.
 */
#include "sai/BrowserObject.h"

#include "EngineBinding.h"
#include "com/DispatchTable.h"
#include "com/SafeArray.h"
#include "core/profiles/ComponentInfo.h"
#include "core/profiles/ProfileInfo.h"
#include "sai/PageObjectBridge.h"
#include "sai/SAIClassTable.h"
#include "sai/SAIFactories.h"
#include "sai/SAIObjects.h"

#include <dlfcn.h>

#include <algorithm>

#include <cstring>

namespace control::sai {

using namespace com;

namespace {

// Ids count up from 0x60020000, so Member(5) is 0x60020005. They are unique within one table only:
// Member(0) is `name` on an information object and `getName` on the browser.
constexpr DispId Member(int n) { return static_cast<DispId>(0x60020000 + n); }
// Lies outside the Member range and in no table; Browser resolves and invokes it through its two
// overrides for unknown names and ids.
constexpr DispId kLoadUrlId = 17;
constexpr DispId kDispIdElements = -2700;

// The engine of the last browser handed out: classes a page creates by id read its fixed tables.
std::weak_ptr<const EngineLink>& LastEngine() {
    // Weak, so this record does not keep a link alive after its last owner is gone; lock() then
    // gives null and the lists made from it are empty.
    static std::weak_ptr<const EngineLink> engine;
    return engine;
}

// Calls a function of the engine library that returns a whole table by value. A link that is no
// longer alive, a missing library handle and a symbol that is not found all give an empty vector,
// so callers cannot tell these from an engine with an empty table.
template <class T> std::vector<T> EngineTable(const EngineLink& link, const char* symbol) {
    if (!link.Alive() || !link.library)
        return {};
    // The cast is unchecked, and a plain function's mangled name does not carry its return type. T
    // therefore has to match the engine's element type exactly, layout included.
    auto table = reinterpret_cast<std::vector<T> (*)()>(dlsym(link.library, symbol));
    return table ? table() : std::vector<T>();
}

// A page's URL against the page's address: a URL with a scheme as is; a network path takes the page's scheme,
// a root path its scheme and host, and any other name the page's directory. The page's own query and
// fragment take no part.
std::string ResolveAgainstPage(const std::string& pageUrl, const std::string& url) {
    // A colon counts as the end of a scheme only when text stands before it and no '/', '?' or '#'
    // comes earlier. In "a/b:c" the slash is at 1 and the colon at 3, so the name is relative.
    const size_t colon = url.find(':');
    const size_t firstSeparator = url.find_first_of("/?#");
    const bool hasScheme = colon != std::string::npos && colon > 0 &&
                           (firstSeparator == std::string::npos || colon < firstSeparator);
    // The query and fragment go first, because a slash inside them, as in "page?next=/a/b", would
    // otherwise be taken for the end of the page's directory.
    const std::string page = pageUrl.substr(0, pageUrl.find_first_of("?#"));
    if (hasScheme || page.empty())
        return url;
    const size_t pageColon = page.find(':');
    const size_t pageSlash = page.find('/');
    const bool pageHasScheme = pageColon != std::string::npos && pageColon > 0 &&
                               (pageSlash == std::string::npos || pageColon < pageSlash);
    // Where the page's path starts: after "scheme://host", after "scheme:", or at the start.
    size_t pathStart = 0;
    if (pageHasScheme) {
        pathStart = pageColon + 1;
        if (page.compare(pathStart, 2, "//") == 0)
            pathStart = std::min(page.find('/', pathStart + 2), page.size());
    }
    // Tested before the single slash, since a network path also begins with one and would
    // otherwise be put behind the page's host.
    if (url.compare(0, 2, "//") == 0)
        return pageHasScheme ? page.substr(0, pageColon + 1) + url : url;
    if (!url.empty() && url[0] == '/')
        return page.substr(0, pathStart) + url;
    const size_t directoryEnd = page.rfind('/');
    if (directoryEnd == std::string::npos || directoryEnd < pathStart)
        return pathStart > 0 ? page.substr(0, pathStart) + "/" + url : url;
    return page.substr(0, directoryEnd + 1) + url;
}

// Information about one profile or component, written once by whoever makes it.
class InfoObject final : public SAIObject {
public:
    InfoObject(const SAIClass& type, std::string name, int32_t level, std::string title, std::string provider)
        : SAIObject(type, Table()), m_name(std::move(name)), m_level(level), m_title(std::move(title)),
          m_provider(std::move(provider)) {}

private:
    // An unchecked cast, valid because this class alone passes its table to SAIObject. The same
    // holds for the other `Of` helpers.
    static InfoObject& Of(IDispatch& self) { return static_cast<InfoObject&>(self); }
    static const DispatchTable& Table() {
        // One table serves all instances, so its functions keep no object of their own and work on
        // `self`. FindEntry reads `name` by Member(0); that entry has to keep its id.
        static const DispatchTable table({
            {u"name", Member(0), DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) { return TextResult(Of(self).m_name, result); }},
            {u"level", Member(1), DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = Variant::FromInt32(Of(self).m_level);
                 return S_OK;
             }},
            {u"title", Member(2), DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) { return TextResult(Of(self).m_title, result); }},
            {u"providerUrl", Member(3), DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 return TextResult(Of(self).m_provider, result);
             }},
        });
        return table;
    }

    std::string m_name;
    int32_t m_level;
    std::string m_title;
    std::string m_provider;
};

// A fixed list of information objects.
class InfoArray final : public SAIObject {
public:
    // The entries are fixed at construction, and no member changes them. The class passed in is
    // what tells a profile list from a component list.
    InfoArray(const SAIClass& type, std::vector<ComPtr<IDispatch>> entries)
        : SAIObject(type, Table()), m_entries(std::move(entries)) {}

private:
    static InfoArray& Of(IDispatch& self) { return static_cast<InfoArray&>(self); }
    static const DispatchTable& Table() {
        static const DispatchTable table({
            {u"length", Member(0), DISPATCH_PROPERTYGET, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = Variant::FromInt32(static_cast<int32_t>(Of(self).m_entries.size()));
                 return S_OK;
             }},
            {u"get1Value", Member(1), DISPATCH_METHOD, {VT_I4},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 const auto& entries = Of(self).m_entries;
                 // Checked as a signed 64-bit number, so a negative index is refused instead of
                 // wrapping round. With three entries 0 to 2 are valid; -1 and 3 give
                 // DISP_E_BADINDEX and leave `result` untouched.
                 const int64_t index = arguments[0].Integer();
                 if (index < 0 || index >= static_cast<int64_t>(entries.size()))
                     return DISP_E_BADINDEX;
                 result = Variant::FromObject(VT_DISPATCH, entries[static_cast<size_t>(index)].Get());
                 return S_OK;
             }},
        });
        return table;
    }

    std::vector<ComPtr<IDispatch>> m_entries;
};

// The event object given to the engine with a page's browser listener; its source is the browser.
class BrowserEvent final : public SAIObject {
public:
    // The source is null when the page creates the event by class through NewBrowserFamilyObject;
    // getSource then succeeds with a null object.
    explicit BrowserEvent(IDispatch* source) : SAIObject(SAIClassNamed("X3DBrowserEvent"), Table()), m_source(source) {}

private:
    static const DispatchTable& Table() {
        static const DispatchTable table({
            {u"getID", Member(0), DISPATCH_METHOD, {},
             [](IDispatch&, const std::vector<Variant>&, Variant& result) {
                 // Every browser event the engine reports is a change of world, event 0.
                 result = Variant::FromInt32(0);
                 return S_OK;
             }},
            {u"getSource", Member(1), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = Variant::FromObject(VT_DISPATCH, static_cast<BrowserEvent&>(self).m_source.Get());
                 return S_OK;
             }},
        });
        return table;
    }

    ComPtr<IDispatch> m_source;
};

// The library's own listener classes: pages register their own script objects instead.
class InertListener final : public SAIObject {
public:
    // Gives a page that creates a listener by class an object with the expected method, which
    // accepts its event and does nothing.
    InertListener(const SAIClass& type, const char16_t* method) : SAIObject(type, TableFor(method)) {}

private:
    static const DispatchTable& TableFor(const char16_t* method) {
        static const DispatchTable browser({{u"browserChanged", Member(0), DISPATCH_METHOD, {VT_VARIANT},
                                             [](IDispatch&, const std::vector<Variant>&, Variant&) { return S_OK; }}});
        static const DispatchTable field({{u"readableFieldChanged", Member(0), DISPATCH_METHOD, {VT_VARIANT},
                                           [](IDispatch&, const std::vector<Variant>&, Variant&) { return S_OK; }}});
        // The first letter decides: "browserChanged" gets the browser table and any other name the
        // field table. A further listener kind would need a real comparison here.
        return method[0] == u'b' ? browser : field;
    }
};

// The event a field's listener route passes on every delivery: its source is the registering field object.
class FieldEvent final : public SAIObject {
public:
    explicit FieldEvent(IDispatch* source) : SAIObject(SAIClassNamed("X3DFieldEvent"), Table()), m_source(source) {}
    // The same event object serves every delivery, so a script that keeps it sees the time of the
    // latest one. The flag is needed because 0 is a possible time and cannot stand for "not
    // delivered yet".
    void NoteTime(double time) {
        m_time = time;
        m_delivered = true;
    }

private:
    static FieldEvent& Of(IDispatch& self) { return static_cast<FieldEvent&>(self); }
    static const DispatchTable& Table() {
        static const DispatchTable table({
            {u"getSource", Member(0), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = Variant::FromObject(VT_DISPATCH, Of(self).m_source.Get());
                 return S_OK;
             }},
            {u"getTime", Member(1), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 // Until NoteTime has run once there is no time to report, so the call fails
                 // instead of answering 0.
                 if (!Of(self).m_delivered)
                     return SAIError::kFailed;
                 result = Variant::FromDouble(Of(self).m_time);
                 return S_OK;
             }},
        });
        return table;
    }

    ComPtr<IDispatch> m_source;
    double m_time = 0;
    bool m_delivered = false;
};

// Returns a new object as a raw pointer whose reference passes to the caller; ProfileEntries and
// ComponentEntries take it over with Adopt.
com::IDispatch* MakeInfoObject(bool component, const std::string& name, int32_t level, const std::string& title,
                               const std::string& providerUrl) {
    return new InfoObject(SAIClassNamed(component ? "X3DComponentInfo" : "X3DProfileInfo"), name, level, title,
                          providerUrl);
}

// Makes new objects from the engine's table on every call, so two getProfile calls with one name
// return different objects with equal contents. Without a link the list is empty and a lookup ends
// in kNoEntry.
std::vector<ComPtr<IDispatch>> ProfileEntries(const EngineLink* link) {
    std::vector<ComPtr<IDispatch>> entries;
    if (!link)
        return entries;
    for (const core::ProfileInfo& profile : EngineProfiles(*link))
        entries.push_back(ComPtr<IDispatch>::Adopt(MakeProfileInfo(profile.GetName(), profile.GetLevel(),
                                                                   profile.GetTitle(), profile.GetProviderUrl())));
    return entries;
}

std::vector<ComPtr<IDispatch>> ComponentEntries(const EngineLink* link) {
    std::vector<ComPtr<IDispatch>> entries;
    if (!link)
        return entries;
    for (const core::ComponentInfo& component : EngineComponents(*link))
        entries.push_back(ComPtr<IDispatch>::Adopt(MakeComponentInfo(
            component.GetName(), component.GetLevel(), component.GetTitle(), component.GetProviderUrl())));
    return entries;
}

// The entry of `entries` whose name equals `name` exactly.
HRESULT FindEntry(const std::vector<ComPtr<IDispatch>>& entries, const Bstr& name, Variant& result) {
    // The entries are known only as IDispatch, so the name is read through Invoke as a script
    // would read it. Case matters, the first match wins, and an entry whose name cannot be read is
    // passed over.
    for (const ComPtr<IDispatch>& entry : entries) {
        Variant entryName;
        if (entry && Succeeded(entry->Invoke(Member(0), DISPATCH_PROPERTYGET, DispParams{}, &entryName, nullptr)) &&
            entryName.Text() == name) {
            result = Variant::FromObject(VT_DISPATCH, entry.Get());
            return S_OK;
        }
    }
    // A failed lookup also sets a null object, so a caller that looks only at `result` still finds
    // no entry.
    result = Variant::FromObject(VT_DISPATCH, nullptr);
    return SAIError::kNoEntry;
}

// The page's browser object. Its table serves every member except loadURL, and its link may be
// missing, in which case App() is null.
class Browser final : public SAIObject {
public:
    Browser() : SAIObject(SAIClassNamed("X3DBrowser"), Table()) {}
    void SetPageUrl(std::string pageUrl) { m_pageUrl = std::move(pageUrl); }

protected:
    // The only name added to those of the table is "loadURL", spelt exactly so.
    HRESULT IdOfUnknownName(const Bstr& name, DispId& id) override {
        if (name != u"loadURL")
            return DISP_E_UNKNOWNNAME;
        id = kLoadUrlId;
        return S_OK;
    }
    HRESULT InvokeUnknownId(DispId id, uint16_t flags, const DispParams& parameters, Variant*, uint32_t*) override {
        // The flags must equal DISPATCH_METHOD, so a call marked as both method and property get
        // is turned away. One or two arguments are accepted.
        if (id != kLoadUrlId || flags != DISPATCH_METHOD || parameters.arguments.empty() || parameters.arguments.size() > 2)
            return DISP_E_MEMBERNOTFOUND;
        std::vector<std::string> urls;
        std::vector<std::string> extra;
        // Element 0 fills `urls` and an optional element 1 fills `extra`. Both are read before
        // anything is sent, so a bad list never reaches the engine.
        HRESULT read = ReadTextList(parameters.arguments[0], urls);
        if (Succeeded(read) && parameters.arguments.size() == 2)
            read = ReadTextList(parameters.arguments[1], extra);
        if (Failed(read))
            return read;
        // The URLs go out as the page wrote them, with the page's address beside them, whereas
        // createX3DFromURL resolves its URL here first. The lists are locals, so their addresses
        // hold only until Send returns.
        return Send(6, {Link() ? Link()->application : nullptr, &m_pageUrl, &urls, &extra});
    }

private:
    static Browser& Of(IDispatch& self) { return static_cast<Browser&>(self); }
    void* App() const { return Link() ? Link()->application : nullptr; }

    // A page's list of texts: its script array (elements by dispatch id -2700) or an array value.
    static HRESULT ReadTextList(const Variant& argument, std::vector<std::string>& texts) {
        // Both accepted forms end in `elements`, so the checks and the copy loop below are written
        // once. A plain text is not a list and gives DISP_E_MEMBERNOTFOUND.
        Variant elements;
        if (argument.IsArray()) {
            elements = argument;
        } else if (argument.Type() == VT_DISPATCH && argument.Object()) {
            ComPtr<IDispatch> list;
            if (Failed(ComPtr<IUnknown>(argument.Object()).QueryInto(IID_IDispatch, list)))
                return DISP_E_MEMBERNOTFOUND;
            // An object that does not answer this request counts as an empty list, not as an
            // error; `texts` is left as the caller passed it. An empty answer is treated the same
            // way below.
            if (Failed(list->Invoke(kDispIdElements, DISPATCH_PROPERTYGET, DispParams{}, &elements, nullptr)))
                return S_OK;
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (elements.Type() == VT_EMPTY)
            return S_OK;
        const SafeArray* array = elements.Array();
        // Only one-dimensional arrays of variants or of texts are read. Elements of a variant
        // array are still checked one by one in the loop.
        if (!array || (array->ElementType() != VT_VARIANT && array->ElementType() != VT_BSTR) || array->Dimensions() != 1)
            return E_INVALIDARG;
        // These starting values describe an empty range, so the loop does nothing if the bounds
        // are not filled in. The walk starts at the array's own lower bound: 1 to 3 gives three
        // texts, just as 0 to 2 does.
        int32_t low = 0;
        int32_t high = -1;
        array->GetLBound(1, low);
        array->GetUBound(1, high);
        std::vector<std::string> read;
        // The counter is 64 bits wide so that it can step past an upper bound of INT32_MAX and end
        // the loop without overflow.
        for (int64_t i = low; i <= high; ++i) {
            const int32_t index = static_cast<int32_t>(i);
            Variant element;
            if (Failed(array->GetElement({&index, 1}, element)) || element.Type() != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            read.push_back(ToEngineText(element.Text()));
        }
        // Handed over only after every element proved to be text; a mismatch half way leaves the
        // caller's list unchanged.
        texts = std::move(read);
        return S_OK;
    }

    // Sends a message that answers with text. With an argument the inputs are the application and
    // that text, as for getRenderingProperty; without one they are the application alone. `result`
    // is written only when the message succeeded.
    HRESULT TextOf(uint32_t message, const Bstr* argument, Variant& result) const {
        std::string text;
        const std::string in = argument ? ToEngineText(*argument) : std::string();
        const HRESULT sent = argument ? Send(message, {App(), &in}, {&text}) : Send(message, {App()}, {&text});
        if (Failed(sent))
            return sent;
        return TextResult(text, result);
    }

    // Text that does not parse fails the call (a scene object without a scene would pass for one); a URL
    // that does not load is answered with no scene, which is how a page learns of it.
    HRESULT NewScene(uint32_t message, const std::string& source, Variant& result) const {
        void* root = nullptr;
        const HRESULT sent = Send(message, {App(), &source}, {&root});
        // Set before the outcome is known, so every path without a root returns a null object
        // beside its code.
        result = Variant::FromObject(VT_DISPATCH, nullptr);
        // Message 9 is the URL form: with an engine present it answers S_OK even if the send
        // failed. Otherwise the send's own failure is returned, or kNotLoaded when the send
        // succeeded but gave no root.
        if (!root)
            return message == 9 && HasEngine() ? S_OK : Failed(sent) ? sent : SAIError::kNotLoaded;
        result = ObjectResult(MakeSceneObject(Link(), root));
        return S_OK;
    }

    static const DispatchTable& Table() {
        // These helpers make table functions that differ only in the message number. The number is
        // captured by value because the static table outlives this call and its locals.
        const auto text = [](uint32_t message) {
            return [message](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                return Of(self).TextOf(message, nullptr, result);
            };
        };
        // The engine writes a float through the address; `result` stays untouched when the send
        // fails.
        const auto number = [](uint32_t message) {
            return [message](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                float value = 0;
                const HRESULT sent = Of(self).Send(message, {Of(self).App()}, {&value});
                if (Succeeded(sent))
                    result = Variant::FromFloat(value);
                return sent;
            };
        };
        const auto step = [](uint32_t message) {
            return [message](IDispatch& self, const std::vector<Variant>&, Variant&) {
                return Of(self).Send(message, {Of(self).App()});
            };
        };
        // Serves each member that sends one text and expects no answer: print, println and also
        // setDescription.
        const auto print = [](uint32_t message) {
            return [message](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                const std::string text = ToEngineText(arguments[0].Text());
                return Of(self).Send(message, {Of(self).App(), &text});
            };
        };
        // Member numbers and message numbers are separate series: getCurrentSpeed is 2 in both,
        // but setDescription is Member(10) and message 7. A new member must not take its message
        // number from its position here.
        static const DispatchTable table({
            {u"getName", Member(0), DISPATCH_METHOD, {}, text(0)},
            {u"getVersion", Member(1), DISPATCH_METHOD, {}, text(1)},
            {u"getCurrentSpeed", Member(2), DISPATCH_METHOD, {}, number(2)},
            {u"getCurrentFrameRate", Member(3), DISPATCH_METHOD, {}, number(3)},
            {u"getSupportedProfiles", Member(4), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = ObjectResult(MakeInfoArray(false, ProfileEntries(Of(self).Link().get())));
                 return S_OK;
             }},
            {u"getProfile", Member(5), DISPATCH_METHOD, {VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 return FindEntry(ProfileEntries(Of(self).Link().get()), arguments[0].Text(), result);
             }},
            {u"getSupportedComponents", Member(6), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 result = ObjectResult(MakeInfoArray(true, ComponentEntries(Of(self).Link().get())));
                 return S_OK;
             }},
            {u"getComponent", Member(7), DISPATCH_METHOD, {VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 return FindEntry(ComponentEntries(Of(self).Link().get()), arguments[0].Text(), result);
             }},
            {u"getExecutionContext", Member(8), DISPATCH_METHOD, {},
             [](IDispatch& self, const std::vector<Variant>&, Variant& result) {
                 // Two outcomes are kept apart: a failed send gives kNoApplication, while a
                 // successful one without a root gives S_OK and a null object.
                 void* root = nullptr;
                 if (Failed(Of(self).Send(4, {Of(self).App()}, {&root})))
                     return SAIError::kNoApplication;
                 result = ObjectResult(root ? MakeSceneObject(Of(self).Link(), root) : nullptr);
                 return S_OK;
             }},
            {u"replaceWorld", Member(9), DISPATCH_METHOD, {VT_VARIANT},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                 // Stays null unless the argument is an object that yields a scene handle, and is
                 // sent either way.
                 void* scene = nullptr;
                 const Variant& value = arguments[0];
                 // Only a scene of this library names a world; any other value re-installs the current one.
                 if ((value.Type() == VT_DISPATCH || value.Type() == VT_UNKNOWN) && value.Object())
                     scene = SceneHandleOf(value.Object());
                 // The page gets kNotLoaded for any failure; the engine's own code is dropped.
                 return Failed(Of(self).Send(5, {Of(self).App(), scene})) ? SAIError::kNotLoaded : S_OK;
             }},
            {u"setDescription", Member(10), DISPATCH_METHOD, {VT_BSTR}, print(7)},
            {u"createX3DFromString", Member(11), DISPATCH_METHOD, {VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 return Of(self).NewScene(8, ToEngineText(arguments[0].Text()), result);
             }},
            {u"createX3DFromURL", Member(12), DISPATCH_METHOD, {VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 // Resolved here because message 9 carries only the application and the source
                 // text, without the page's address.
                 const std::string url = ResolveAgainstPage(Of(self).m_pageUrl, ToEngineText(arguments[0].Text()));
                 return Of(self).NewScene(9, url, result);
             }},
            {u"getRenderingProperty", Member(13), DISPATCH_METHOD, {VT_BSTR},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant& result) {
                 return Of(self).TextOf(10, &arguments[0].Text(), result);
             }},
            {u"addBrowserListener", Member(14), DISPATCH_METHOD, {VT_VARIANT},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                 ComPtr<IDispatch> listener;
                 if (Failed(ListenerOf(arguments[0], listener)))
                     return DISP_E_TYPEMISMATCH;
                 // Checked before the event and the bridges are made, so a browser without an
                 // engine creates nothing.
                 if (!Of(self).HasEngine())
                     return SAIError::kNoApplication;
                 // The event's source is this browser. Listener and event are each wrapped in a
                 // bridge, the form in which message 11 takes them.
                 ComPtr<IDispatch> event = ComPtr<IDispatch>::Adopt(MakeBrowserEvent(&self));
                 PageObjectBridge* listenerBridge = PageObjectBridge::For(listener.Get());
                 PageObjectBridge* eventBridge = PageObjectBridge::For(event.Get());
                 const HRESULT sent = Of(self).Send(11, {Of(self).App(), listenerBridge, eventBridge});
                 // Gives back the references taken by For, whether or not the send succeeded. A
                 // bridge lives on only through references held elsewhere, so these calls must
                 // come after Send.
                 eventBridge->Release();
                 listenerBridge->Release();
                 return sent;
             }},
            {u"removeBrowserListener", Member(15), DISPATCH_METHOD, {VT_VARIANT},
             [](IDispatch& self, const std::vector<Variant>& arguments, Variant&) {
                 ComPtr<IDispatch> listener;
                 if (Failed(ListenerOf(arguments[0], listener)))
                     return DISP_E_TYPEMISMATCH;
                 // Looks up the listener's bridge with Find where adding uses For. A listener
                 // without a bridge has nothing to remove, so the call succeeds and sends no
                 // message.
                 PageObjectBridge* bridge = PageObjectBridge::Find(listener.Get());
                 return bridge ? Of(self).Send(12, {Of(self).App(), bridge}) : S_OK;
             }},
            {u"nextViewpoint", Member(16), DISPATCH_METHOD, {}, step(13)},
            {u"previousViewpoint", Member(17), DISPATCH_METHOD, {}, step(14)},
            {u"firstViewpoint", Member(18), DISPATCH_METHOD, {}, step(15)},
            {u"lastViewpoint", Member(19), DISPATCH_METHOD, {}, step(16)},
            {u"print", Member(20), DISPATCH_METHOD, {VT_BSTR}, print(17)},
            {u"println", Member(21), DISPATCH_METHOD, {VT_BSTR}, print(18)},
        });
        return table;
    }

    // The base for createX3DFromURL and the address sent along with loadURL. It is set through
    // SetPageUrl after construction and is empty until then.
    std::string m_pageUrl;
};

} // namespace

// The symbol must match the engine's exported name letter for letter. A renamed function causes no
// build error here; the table just comes back empty.
std::vector<core::ProfileInfo> EngineProfiles(const EngineLink& link) {
    return EngineTable<core::ProfileInfo>(link, "_ZN4core20GetSupportedProfilesEv");
}

std::vector<core::ComponentInfo> EngineComponents(const EngineLink& link) {
    return EngineTable<core::ComponentInfo>(link, "_ZN4core22GetSupportedComponentsEv");
}

com::IDispatch* MakeProfileInfo(const std::string& name, int32_t level, const std::string& title,
                                const std::string& providerUrl) {
    return MakeInfoObject(false, name, level, title, providerUrl);
}

com::IDispatch* MakeComponentInfo(const std::string& name, int32_t level, const std::string& title,
                                  const std::string& providerUrl) {
    return MakeInfoObject(true, name, level, title, providerUrl);
}

// `components` only selects the class of the list. The entries are not checked against it, so the
// caller has to pass the matching kind.
com::IDispatch* MakeInfoArray(bool components, std::vector<com::ComPtr<com::IDispatch>> entries) {
    return new InfoArray(SAIClassNamed(components ? "X3DComponentInfoArray" : "X3DProfileInfoArray"), std::move(entries));
}

com::IDispatch* MakeBrowserEvent(com::IDispatch* source) { return new BrowserEvent(source); }

com::IDispatch* MakeFieldEvent(com::IDispatch* source) { return new FieldEvent(source); }

// Objects that are not a FieldEvent are ignored, so the caller need not know what kind of event it
// holds.
void NoteFieldEventTime(com::IDispatch* event, double time) {
    if (auto* fieldEvent = SAIObject::As<FieldEvent>(event))
        fieldEvent->NoteTime(time);
}

// Makes an object from its class name alone, so it starts without context: a browser has no link,
// events have no source, and information objects have empty texts and level 0. A name outside this
// family gives nullptr.
com::IDispatch* NewBrowserFamilyObject(const SAIClass& type) {
    const std::string name = type.coclass;
    if (name == "X3DBrowser")
        return new Browser();
    if (name == "X3DProfileInfo" || name == "X3DComponentInfo")
        return MakeInfoObject(name == "X3DComponentInfo", std::string(), 0, std::string(), std::string());
    if (name == "X3DProfileInfoArray" || name == "X3DComponentInfoArray") {
        // The locked pointer keeps the link alive while its table is read. If no browser was
        // linked yet, or the last link is gone, get() is null and the list is empty.
        const EngineLinkPtr engine = LastEngine().lock();
        const bool components = name == "X3DComponentInfoArray";
        return MakeInfoArray(components, components ? ComponentEntries(engine.get()) : ProfileEntries(engine.get()));
    }
    if (name == "X3DBrowserEvent")
        return new BrowserEvent(nullptr);
    if (name == "X3DFieldEvent")
        return new FieldEvent(nullptr);
    if (name == "X3DBrowserEventListener")
        return new InertListener(type, u"browserChanged");
    if (name == "X3DFieldEventListener")
        return new InertListener(type, u"readableFieldChanged");
    return nullptr;
}

// A browser without a link still knows the page's address. Its engine members then send a null
// application.
com::IDispatch* CreateUnlinkedBrowserObject(const std::string& pageUrl) {
    auto* browser = new Browser();
    browser->SetPageUrl(pageUrl);
    return browser;
}

// Without a message entry in the binding there is no browser: the function returns nullptr and
// leaves the recorded last engine as it was.
com::IDispatch* CreateBrowserObject(const EngineBinding& binding, const std::string& pageUrl) {
    const EngineBinding::SAIMessageFunction entry = binding.SAIMessageEntry();
    if (!entry)
        return nullptr;
    auto link = std::make_shared<EngineLink>();
    // Stores the address of the binding's own application object and takes no ownership of it;
    // `lifetime` comes from the same binding.
    link->application = &binding.Application();
    link->send = entry;
    link->library = binding.LibraryHandle();
    link->lifetime = binding.SceneAccessLifetime();
    // Must come before the link is moved into the browser, since the move leaves the local pointer
    // empty. A later browser replaces this record, so lists created by class then read the newer
    // engine.
    LastEngine() = link;
    auto* browser = new Browser();
    browser->SetLink(std::move(link));
    browser->SetPageUrl(pageUrl);
    return browser;
}

} // namespace control::sai
