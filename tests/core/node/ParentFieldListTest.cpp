#include "../support/TestNodes.h"

#include "core/module/SPtr.h"
#include "core/node/ParentFieldList.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace core {
namespace {

using graphtest::TestContext;
using graphtest::TestNode;
using graphtest::TestParentField;

std::vector<NodeField*> Listed(const ParentFieldList& list) {
    return {list.begin(), list.end()};
}

// Random links and unlinks among a few fields, so that a field is often held more than once, against a
// plain vector that removes the first occurrence. The lists pass the length where an index takes over and
// fall back under it again.
TEST(ParentFieldList, KeepsOrderAndFirstOccurrenceAcrossItsForms) {
    TestContext top;
    TestNode owner(&top);
    std::vector<std::unique_ptr<TestParentField>> fields;
    for (int i = 0; i < 6; ++i)
        fields.push_back(std::make_unique<TestParentField>(&owner));
    std::mt19937 random(77);
    for (const int peak : {3, 17, 40, 300}) {
        ParentFieldList list;
        std::vector<NodeField*> model;
        bool growing = true;
        for (int step = 0; step < 4 * peak; ++step) {
            if (model.size() >= static_cast<size_t>(peak))
                growing = false;
            NodeField* field = fields[random() % fields.size()].get();
            if (growing || model.empty() || random() % 4 == 0) {
                list.push_back(field);
                model.push_back(field);
            } else {
                const auto first = std::find(model.begin(), model.end(), field);
                EXPECT_EQ(list.remove(field), first != model.end());
                if (first != model.end())
                    model.erase(first);
            }
            ASSERT_EQ(Listed(list), model) << "peak " << peak << ", step " << step;
            ASSERT_EQ(list.size(), model.size());
            for (const auto& each : fields)
                EXPECT_EQ(list.contains(each.get()),
                          std::find(model.begin(), model.end(), each.get()) != model.end());
            if (!model.empty()) {
                EXPECT_EQ(list.front(), model.front());
                EXPECT_EQ(list.back(), model.back());
            }
        }
    }
}

// A node USEd in very many places loses them one by one when the scene goes, in the order they took it, the
// other way round, or all from one list that holds it again and again.
TEST(ParentFieldList, UnlinkingAManyTimesUsedNodeTakesTimeInProportion) {
    enum Order { Oldest, Newest, OneField };
    for (const Order order : {Oldest, Newest, OneField}) {
        const double growth = growthtest::GrowthRatio(
            [&](int size) {
                const auto count = static_cast<size_t>(size);
                TestContext top;
                TestNode owner(&top);
                SPtr<TestNode> child(new TestNode(&top));
                std::vector<std::unique_ptr<TestParentField>> fields;
                fields.push_back(std::make_unique<TestParentField>(&owner));
                for (size_t i = 0; i < count; ++i) {
                    if (order != OneField && i > 0)
                        fields.push_back(std::make_unique<TestParentField>(&owner));
                    fields.back()->Hold(child.Get());
                }
                ASSERT_EQ(child->GetParentCount(), count);
                if (order == Newest)
                    std::reverse(fields.begin(), fields.end());
                for (std::unique_ptr<TestParentField>& field : fields)
                    field.reset();
                EXPECT_EQ(child->GetParentCount(), 0u);
            },
            4000, 32000);
        EXPECT_LT(growth, 24) << "order " << order;
    }
}

} // namespace
} // namespace core
