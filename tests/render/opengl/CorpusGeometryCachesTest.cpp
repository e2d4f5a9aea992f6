#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"
#include "driver/WorldLoadReport.h"
#include "render/opengl/RenderBackend.h"
#include "render/opengl/caches/GeometryRenderCaches.h"
#include "render/opengl/caches/MeshBuffers.h"
#include "support/CountingBackend.h"

namespace {

namespace fs = std::filesystem;
using core::NodeBase;

const fs::path kCorpus = fs::path(KELVRA_CORPUS_DIR);

using testsupport::CountingBackend;

// Every node reachable through node fields, each once.
void CollectNodes(core::NodeField* field, std::unordered_set<NodeBase*>& seen, std::vector<NodeBase*>& out) {
    std::vector<NodeBase*> found;
    if (auto* list = dynamic_cast<core::MFGenericNode*>(field)) {
        for (const core::SPtr<NodeBase>& node : list->GetNodes())
            found.push_back(node.Get());
    } else if (auto* single = dynamic_cast<core::SFGenericNode*>(field)) {
        found.push_back(single->GetNode());
    }
    for (NodeBase* node : found) {
        if (!node || !seen.insert(node).second)
            continue;
        out.push_back(node);
        if (const core::NodeData* data = node->GetNodeData())
            for (size_t i = 0; i < data->GetEntryCount(); ++i)
                CollectNodes(node->GetField(static_cast<uint16_t>(i)), seen, out);
    }
}

// The sourcebook's chapters and the conformance suite's node groups.
std::vector<std::string> CorpusChapters() {
    std::vector<std::string> chapters;
    for (const char* corpus : {"vrml2sourcebook", "conformance-nist"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(kCorpus / corpus, ec))
            if (entry.is_directory())
                chapters.push_back(std::string(corpus) + "/" + entry.path().filename().string());
    }
    std::sort(chapters.begin(), chapters.end());
    return chapters;
}

class CorpusGeometryCachesTest : public ::testing::TestWithParam<std::string> {};
// A clone without the shared corpora beside it has no chapters; the suite then has nothing to run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusGeometryCachesTest);

// Every geometry of every world builds under each drawing state, twice without rebuilding: a scene file
// never makes a cache read past a list or upload twice for nothing.
TEST_P(CorpusGeometryCachesTest, EveryGeometryBuildsOnceUnderEachDrawingState) {
    const fs::path folder = kCorpus / GetParam();
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no corpus at " << kCorpus;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".wrl" || entry.path().extension() == ".x3d")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        worldload::BrowserContext context;
        core::SPtr<core::RootNode> world(new core::RootNode(&context.registry, nullptr));
        worldload::LoadOptions options;
        options.loadInlines = false;
        worldload::WorldLoadReport report;
        // The readers' messages are the corpus test's business.
        testing::internal::CaptureStderr();
        worldload::LoadWorldInto(context, *world, file.string(), options, report);
        testing::internal::GetCapturedStderr();
        std::unordered_set<NodeBase*> seen;
        std::vector<NodeBase*> nodes;
        CollectNodes(&world->GetChildren(), seen, nodes);
        CountingBackend backend;
        testing::internal::CaptureStderr();
        for (bool lit : {false, true}) {
            for (bool textured : {false, true}) {
                core::GeometryDrawState state;
                state.lighting = lit;
                state.texturing = textured;
                state.transparency = textured ? 0.5f : 0.0f;
                for (NodeBase* node : nodes) {
                    const core::MeshBuffers* buffers = core::UpdateGeometryCache(*node, backend, state);
                    if (!buffers)
                        continue;
                    const uint32_t uploads = buffers->UploadCount();
                    core::UpdateGeometryCache(*node, backend, state);
                    EXPECT_EQ(buffers->UploadCount(), uploads)
                        << file << " " << node->GetNodeData()->GetName();
                    const core::PackedGeometry& layout = buffers->Layout();
                    for (const auto& range : layout.ranges)
                        EXPECT_LE(range.first + range.count,
                                  layout.indexSize ? 0xffffffffu : layout.vertexCount)
                            << file;
                }
            }
        }
        testing::internal::GetCapturedStderr();
        world->GetChildren().Clear();
        worldload::TakeLog(context.registry, report);
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, CorpusGeometryCachesTest, ::testing::ValuesIn(CorpusChapters()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
