#pragma once

#include "core/abstract/ScriptBase.h"
#include "core/abstract/ScriptSourceInterface.h"
#include "core/abstract/UserFieldInterface.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/module/OScriptBase.h"
#include "core/module/SPtr.h"
#include "core/module/UrlListFetch.h"
#include "nodes/appearance/DeclaredFieldList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core {

class Namespace;
class NodeFactoryList;
class NodeVisitorBase;
class ReadVisitorBase;
class RootContext;

// The Script node: fields declared by the scene, and an engine that runs the script's functions for the
// events those fields receive. The engine comes from the browser's script engine factory, made from the
// first of the node's sources that loads; what the script writes to its output fields is sent out after
// each call into it.
class Script : public ScriptBase, public ScriptSourceInterface, public UserFieldInterface {
public:
    static constexpr const char* kTypeName = "Script";
    static constexpr bool kHasOwnFieldTable = true;
    static constexpr uint16_t kBuiltInFieldCount = 4;

    explicit Script(RootContext* rootContext);
    ~Script() override;

    static void BuildFieldTable(FieldTable<Script>& table) { table.SetName(kTypeName); }

    NodeField* GetField(uint16_t index) override { return m_fieldList.Get(index); }
    NodeData* GetNodeData() const override { return m_fieldList.GetTable(); }
    // Stores the value; an input field then runs the script's function of that name.
    void SetField(uint16_t index, NodeField* value) override;
    void SetFieldElement(uint16_t index, NodeField* value, uint64_t element) override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    void Accept(NodeVisitorBase& visitor) override;
    void ConstAccept(ReadVisitorBase& visitor) const override;
    bool AddParent(NodeField* field) override;
    // A node only a Script's fields hold is not in the scene: its bind requests and viewpoint registration
    // stop here.
    bool RequestBind(NodeBase*, bool) override { return false; }
    bool RegisterViewpoint(NodeBase*) override { return false; }

    void AddScriptSource(const ScriptSource& source) override;
    bool AddUserField(int accessCode, int typeCode, const std::string& name) override;

    void Load() override;
    void Initialize() override;
    bool IsLoading() const override { return m_runningTopLevel; }
    bool PrepareEvents() override;
    bool EventsProcessed() override;
    void ReleaseHeldNodes() override;
    // Reads what the script asked for from a URL: at once when no download is needed or it is done
    // (`read` gets false), else in the first frame, before the script's own step, that finds the download
    // ended (`read` gets true): the frame never waits for the network. A read still waiting goes with the
    // node or when the world closes. True when it ran at once.
    bool ReadWhenFetched(const std::string& url, const std::string& baseUrl, std::function<void(bool late)> read);

    // How many reads of a URL's nodes for a script lie between this Script and a file the scene read for
    // itself: a Script read for another comes a level below it, and a copy keeps its original's level.
    uint32_t GetLoadLevel() const { return m_loadLevel; }
    // The Scripts made while one lives are read for a Script of the given level.
    class ReadForScript {
    public:
        explicit ReadForScript(uint32_t requesterLevel);
        ~ReadForScript();
        ReadForScript(const ReadForScript&) = delete;
        ReadForScript& operator=(const ReadForScript&) = delete;

    private:
        uint32_t m_saved;
    };

    // The running engine, null before initialisation or when no source gave one.
    OScriptBase* GetEngine() const { return m_engine.Get(); }
    const std::vector<ScriptSource>& GetSources() const { return m_sources; }
    bool GetDirectOutput() const { return m_directOutput.GetValue(); }
    bool GetMustEvaluate() const { return m_mustEvaluate.GetValue(); }

private:
    // Hands each changed output to its field, which sends it on.
    void _SendChangedOutputs();
    // Runs the engine's shutdown and lets the engine go.
    void _ShutDown();
    // Whether the node's world is the one the browser shows: else it is going away.
    bool _IsInCurrentWorld();
    // Load's work: the engines are made and the top-level code runs, or a source file is still on its way.
    void _LoadEngines();
    // Makes the engines from the sources in order, the first that loads running the script (its
    // top-level code runs). False while a source's file is still downloading: the next call goes on
    // from that source.
    bool _CreateEngines();
    // The declaration's engine for a copy to take over; `pending` while its file is on its way.
    OScriptBase* _DeclarationEngine(bool& pending);
    void _TakeOverEngine(OScriptBase& source);
    // The engine of the running Script this copy replaces, when that Script's world is no longer shown.
    bool _TakeOverReplacedEngine();
    void _SendFieldValues();
    // SetField's work; the engine is told of the one element written when `element` is not kWholeList.
    static constexpr uint64_t kWholeList = ~uint64_t{0};
    void _Deliver(uint16_t index, NodeField* value, uint64_t element);
    void _RunWaitingWork();

    MF<SPtr<OScriptBase>> m_url;
    SF<bool> m_directOutput{false};
    SF<bool> m_mustEvaluate{false};
    DeclaredFieldList<Script> m_fieldList;
    std::vector<ScriptSource> m_sources;
    SPtr<OScriptBase> m_engine;
    // The prototype's Script this one is a copy of.
    SPtr<Script> m_declaration;
    // The running Script this copy was made of, whose engine cannot be copied: the copy takes it over if it
    // starts in the shown world while the Script's world is gone from view (a world made of copies replaced it).
    SPtr<Script> m_replaced;
    // The walk over the sources while their files download, and the engines it made so far.
    UrlListFetch m_sourceFetch;
    bool m_creating = false;
    bool m_listEnded = false;
    bool m_queued = false;
    bool m_loaded = false;
    // The engines are being made: the script's top-level code runs.
    bool m_runningTopLevel = false;
    // Initialisation was asked for while a source's file was on its way: the script starts when it is here.
    bool m_startWhenLoaded = false;
    bool m_initialized = false;
    bool m_eventsReceived = false;
    bool m_prepareEventsEnabled = true;
    bool m_eventsProcessedEnabled = true;
    // The reads waiting for their downloads: each answers true once it has run.
    std::vector<std::function<bool()>> m_waitingWork;
    uint32_t m_waitingWorkDropped = 0;
    uint32_t m_loadLevel;
};

// Adds the Script node class.
void AddScriptNodeClasses(NodeFactoryList& list);

} // namespace core
