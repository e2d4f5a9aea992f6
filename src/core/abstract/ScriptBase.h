#pragma once

#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the Script node. The node joins its root context's script list with its first parent outside a
// prototype declaration and leaves it when destroyed.
class ScriptBase : public NodeBase {
public:
    explicit ScriptBase(RootContext* rootContext);
    ~ScriptBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // Makes the engine and runs the script's top-level code once; the scripts of a scene all load before
    // the first of them initialises.
    virtual void Load() {}
    // Runs the script's initialisation once.
    virtual void Initialize() = 0;
    // True while the script's own top-level code runs: a walk it starts from there leaves it to the walk
    // that loads it.
    virtual bool IsLoading() const { return false; }
    // Each runs the step of the script; true when it ran.
    virtual bool PrepareEvents() = 0;
    virtual bool EventsProcessed() = 0;
    // SetField of a list field whose element `element` alone was written since the field was last delivered;
    // the engine may take that element alone. `value` may be the field itself.
    virtual void SetFieldElement(uint16_t index, NodeField* value, uint64_t /*element*/) {
        SetField(index, value);
    }

    void AddToContext();
    void RemoveFromContext();

    // The world that made the node is closing: its engine shuts down and its fields let go of the nodes
    // they hold, so that a field holding the node itself, or nodes that lead back to it, keeps nothing alive.
    virtual void ReleaseHeldNodes() {}

    // Whether a world is being torn down on this thread: a root going, or the shutdown of a script whose
    // world is no longer the current one, or a shutdown run from within another's. What a script asks then
    // is not done: a world to replace the current one, or Scripts it makes starting, would be torn down in
    // their turn and shut down asking again. A shutdown in a live world (a Script taken out of the scene)
    // asks as any script does.
    static bool IsWorldClosing();

    // A world being torn down, for as long as the object lives.
    class WorldClosingScope {
    public:
        WorldClosingScope();
        ~WorldClosingScope();
        WorldClosingScope(const WorldClosingScope&) = delete;
        WorldClosingScope& operator=(const WorldClosingScope&) = delete;
    };

protected:
    // A shutdown running, for as long as the object lives. It tears down a world unless the script's world
    // lives on and no other shutdown is running.
    class ShutdownScope {
    public:
        explicit ShutdownScope(bool worldLivesOn);
        ~ShutdownScope();
        ShutdownScope(const ShutdownScope&) = delete;
        ShutdownScope& operator=(const ShutdownScope&) = delete;

    private:
        bool m_closes;
    };
};

} // namespace core
