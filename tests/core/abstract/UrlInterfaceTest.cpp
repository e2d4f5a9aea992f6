/*
 * Checks the load progress reported for nodes that carry a url list. The first test feeds
 * ComputeLoadProgress a small table of request states; the second lets GetUrlProgress find the
 * state through the download manager registered in the context. In both, a list with nothing left
 * to wait for counts as complete, 1.0.
 */
#include "AbstractTestNodes.h"

#include "core/abstract/UrlInterface.h"
#include "core/fields/MFURL.h"
#include "services/net/DownloadManager.h"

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
    // at() throws for an id missing from the map, so the case with -1 also shows that -1 is not
    // looked up.
    auto query = [&](int32_t id) { return states.at(id); };
    struct Case {
        std::vector<int32_t> ids;
        float progress;
    } cases[] = {
        {{1, 2}, 0.5f}, {{1, 1}, 1.0f}, {{}, 1.0f}, {{3, 2}, 1.0f}, {{4}, 0.0f}, {{1, -1, 2}, 1.0f},
    };
    UrlNode node;
    // {1, 2} skips the failed request 1 and gives 500 / 1000 = 0.5. {1, -1, 2} ends at -1 with
    // 1.0, although request 2 is only half loaded.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(node.ComputeLoadProgress(c.ids, query), c.progress) << c.ids.size();
    EXPECT_FLOAT_EQ(node.GetUrlProgress(), 1.0f);
}

// The progress of a url node comes from its browser context's download manager.
TEST(UrlInterface, ProgressFromTheDownloadManager) {
    core::test::TestContext context;
    core::DownloadManager downloads(&context.registry);
    context.registry.SetDownloadManager(&downloads);
    core::test::Concrete<core::NodeBase> owner(&context);
    struct Node : UrlInterface {
        Node(core::NodeBase* owner, core::RootContext* context) : UrlInterface(owner), url(context) {}
        void SetUrl(const core::NodeField&) override {}
        core::MFURL* GetUrl() override { return &url; }
        core::MFURL url;
    } node(&owner, &context);

    int32_t id = downloads.AddRequest("http://127.0.0.1:9/t.png", "", "");
    downloads.SetProgress(id, 1000, 250);
    node.url.GetValue().push_back(core::UrlEntry("http://127.0.0.1:9/t.png", id));
    EXPECT_FLOAT_EQ(node.GetUrlProgress(), 0.25f);
    // Without a request id the entry counts as complete, even though the download still stands at
    // 250 of 1000.
    node.url.GetValue().front().requestId = -1;
    EXPECT_FLOAT_EQ(node.GetUrlProgress(), 1.0f);
    downloads.ReleaseRequest(id);
    // The registry has to drop its pointer here, because downloads is declared after context and
    // so is destroyed before it.
    context.registry.SetDownloadManager(nullptr);
}

} // namespace
