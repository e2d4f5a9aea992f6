#include "core/abstract/UrlInterface.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using core::UrlInterface;

struct UrlNode : UrlInterface {
    UrlNode() : UrlInterface(nullptr) {}
    void SetUrl(const core::NodeField&) override {}
    core::MFURL* GetUrl() override { return nullptr; }
};

TEST(UrlInterface, ProgressOfTheFirstEntryThatIsNotAFailure) {
    std::map<int32_t, UrlInterface::RequestState> states = {
        {1, {true, 0, 0, false}},       // failed
        {2, {false, 1000, 500, false}}, // half loaded, no file yet
        {3, {true, 10, 10, true}},      // done
        {4, {false, 0, 0, true}},       // local file of unknown size, still loading
    };
    auto query = [&](int32_t id) { return states.at(id); };
    struct Case {
        std::vector<int32_t> ids;
        float progress;
    } cases[] = {
        {{1, 2}, 0.5f}, {{1, 1}, 1.0f}, {{}, 1.0f}, {{3, 2}, 1.0f}, {{4}, 0.0f}, {{1, -1, 2}, 1.0f},
    };
    UrlNode node;
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(node.ComputeLoadProgress(c.ids, query), c.progress) << c.ids.size();
    EXPECT_FLOAT_EQ(node.GetLoadProgress(), 1.0f);
}

} // namespace
