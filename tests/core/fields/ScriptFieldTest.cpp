/*
 * Checks that fields holding script engines keep the reference counts right when entries are
 * added, erased, replaced or destroyed with their field. The idle engine does no work; it only
 * counts live instances through a pointer, which shows at the end whether the last reference
 * really deleted it.
 */
#include "EventProbe.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/module/OScriptBase.h"
#include "core/module/SPtr.h"

#include <gtest/gtest.h>

#include <ostream>

namespace core {
namespace {

class IdleEngine : public OScriptBase {
public:
    explicit IdleEngine(int* alive) : m_alive(alive) { ++*m_alive; }
    ~IdleEngine() override { --*m_alive; }
    bool Initialize() override { return true; }
    bool ProcessEvent(const std::string&, const NodeField*, int) override { return true; }
    bool CallFunction(const std::string&) override { return true; }
    bool PrepareEvents() override { return true; }
    bool EventsProcessed() override { return true; }
    int GetEngineType() override { return kEngineInterpreter; }
    bool IsJava() override { return false; }
    void Export(std::ostream&, const std::string&) override {}

private:
    int* m_alive;
};

TEST(ScriptFields, EraseReleasesOneReference) {
    int alive = 0;
    SPtr<OScriptBase> engine(new IdleEngine(&alive));
    {
        MF<SPtr<OScriptBase>> engines;
        engines.PushBack(engine);
        engines.Append(engine);
        // One reference is held by the local pointer and one by each of the two entries, although
        // all three name the same engine.
        EXPECT_EQ(engine->GetRefCount(), 3);
        auto& probe = test::Probe(engines);
        engines.Erase(0);
        EXPECT_EQ(engine->GetRefCount(), 2);
        EXPECT_EQ(probe.events, 1);
        EXPECT_EQ(engines.GetValue()[0], engine);
    }
    // Leaving the scope destroyed the list and with it the last entry, so only the local pointer
    // remains.
    EXPECT_EQ(engine->GetRefCount(), 1);
    engine = nullptr;
    EXPECT_EQ(alive, 0);
}

TEST(ScriptFields, SameEngineStillSendsAndComparesEqual) {
    int alive = 0;
    SPtr<OScriptBase> engine(new IdleEngine(&alive));
    SF<SPtr<OScriptBase>> a(engine), b(engine), none;
    auto& probe = test::Probe(a);
    a.SetValue(b);
    EXPECT_EQ(probe.events, 1);
    // The local pointer, a and b hold one each. Replacing an engine by itself neither leaks a
    // reference nor drops one, and it still sends an event.
    EXPECT_EQ(engine->GetRefCount(), 3);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(none));
    // Taking over the empty value releases the reference of a, which leaves the local pointer and
    // b.
    a.SetValue(none);
    EXPECT_EQ(engine->GetRefCount(), 2);
}

} // namespace
} // namespace core
