/*
 * Checks the guards that keep read and modifying visits of a node apart. A guard asks for its
 * visit when constructed, tests false if refused, and gives a granted visit back at the end of its
 * scope. Read visits may nest; a modifying visit tolerates no other visit.
 */
#include "core/abstract/VisitableBase.h"
#include "core/abstract/ReadVisitorBase.h"

#include <gtest/gtest.h>

namespace {

struct Visitable : core::VisitableBase {
    void Accept(core::NodeVisitorBase&) override {}
    void ConstAccept(core::ReadVisitorBase&) const override {}
};

TEST(VisitableBase, ReadVisitsNestAndBlockModifyingVisits) {
    Visitable node;
    {
        core::VisitableBase::ReadVisitGuard outer(node);
        ASSERT_TRUE(outer);
        core::VisitableBase::ReadVisitGuard inner(node);
        EXPECT_TRUE(inner);
        EXPECT_EQ(node.GetReadVisitCount(), 2);
        core::VisitableBase::ModifyingVisitGuard modify(node);
        EXPECT_FALSE(modify);
        EXPECT_FALSE(node.IsModifyingVisitRunning());
    }
    // Back to zero only if both read guards have released their visits, which the modifying guard
    // below depends on.
    EXPECT_EQ(node.GetReadVisitCount(), 0);

    core::VisitableBase::ModifyingVisitGuard modify(node);
    ASSERT_TRUE(modify);
    core::VisitableBase::ReadVisitGuard read(node);
    EXPECT_FALSE(read);
    core::VisitableBase::ModifyingVisitGuard again(node);
    EXPECT_FALSE(again);
    EXPECT_EQ(node.GetReadVisitCount(), 0);
}

TEST(VisitableBase, CopyStartsWithoutVisits) {
    Visitable node;
    core::VisitableBase::ReadVisitGuard read(node);
    // Copied while a read visit runs: a count taken over from the source would have no guard to
    // bring it down again.
    Visitable copy(node);
    EXPECT_EQ(copy.GetReadVisitCount(), 0);
}

} // namespace
