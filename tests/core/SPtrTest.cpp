/*
 * Checks reference counting in SPtr through objects that add one to a caller's counter when they
 * are destroyed.
 */
#include "core/module/RefCounterBase.h"
#include "core/module/SPtr.h"

#include <gtest/gtest.h>

namespace {

struct Counted : core::RefCounterBase {
    // The counter is held by raw pointer, so it must outlive the object; the tests declare deaths
    // first.
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() override { ++*m_deaths; }
    core::SPtr<Counted> child;
    int* m_deaths;
};

TEST(SPtr, DeletesWhenLastHolderGoes) {
    int deaths = 0;
    {
        core::SPtr<Counted> a(new Counted(&deaths));
        core::SPtr<Counted> b = a;
        EXPECT_EQ(a->GetRefCount(), 2);
        a = nullptr;
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(b->GetRefCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(SPtr, SelfAssignmentKeepsObject) {
    int deaths = 0;
    core::SPtr<Counted> a(new Counted(&deaths));
    a = a.Get();
    a = a;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST(SPtr, AssigningAnObjectOwnedByTheOldOneIsSafe) {
    int deaths = 0;
    core::SPtr<Counted> holder(new Counted(&deaths));
    holder->child = new Counted(&deaths);
    // The child is held only by the object being replaced. It must gain its new reference before
    // the old holder is released, or it would die too and deaths would be 2.
    holder = holder->child.Get();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(holder->GetRefCount(), 1);
}

TEST(SPtr, UnheldObjectIsNotDeleted) {
    int deaths = 0;
    Counted local(&deaths);
    EXPECT_EQ(local.GetRefCount(), 0);
    EXPECT_EQ(deaths, 0);
}

} // namespace
