#include "nodes/appearance/Background.h"

#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

constexpr const char* kSideUrlNames[Background::kSideCount] = {"backUrl", "bottomUrl", "frontUrl",
                                                               "leftUrl", "rightUrl",  "topUrl"};

} // namespace

Background::Background(RootContext* rootContext)
    : BackgroundNode(rootContext), m_sideUrls{MFURL(rootContext), MFURL(rootContext), MFURL(rootContext),
                                              MFURL(rootContext), MFURL(rootContext), MFURL(rootContext)} {
    SetNodeType(NodeTypeBackground);
}

Background::~Background() {
    m_renderCache.reset();
    DeleteOutputRoutes();
    UnbindBeforeTheFieldsGo();
}

void Background::BuildFieldTable(FieldTable<Background>& table) {
    table.SetName("Background");
    AddSetBindEntry(table);
    AddGroundEntries(table);
    for (size_t i = 0; i < kSideCount; ++i) {
        const auto side = static_cast<Side>(i);
        table.AddEntry(
            FieldCode::MFURL, kSideUrlNames[i], AccessCode::InputOutput,
            [side](Background& node) -> NodeField* { return &node.m_sideUrls[side]; },
            [side](Background& node, NodeField* value) { node.SetSideUrl(side, value); });
    }
    AddSkyEntries(table);
    AddBoundEntries(table);
    AddTransparencyEntry(table);
    table.AddMetadataEntry();
}

void Background::SetSideUrl(Side side, NodeField* value) {
    if (!value || (value->GetType() != FieldCode::MFURL && value->GetType() != FieldCode::MFString))
        return;
    m_sideUrls[side].SetValue(*value);
    if (m_renderCache)
        m_renderCache->reload[side] = 1;
}

float Background::GetUrlLoadProgress(const MFURL& urls) const {
    BrowserContext* browser = GetBrowserContext();
    ResourceFetcher* downloads = browser ? browser->GetResourceFetcher() : nullptr;
    for (const UrlEntry& entry : urls.GetValue()) {
        if (entry.requestId == -1 || !downloads)
            continue;
        int32_t total = 0;
        int32_t loaded = 0;
        bool hasFile = false;
        const bool finished = downloads->GetRequestState(entry.requestId, total, loaded, hasFile);
        if (finished && hasFile)
            return 1.0f;
        if (!finished)
            return total > 0 ? static_cast<float>(loaded) / static_cast<float>(total) : 0.0f;
    }
    return 1.0f;
}

float Background::GetLoadProgress() const {
    float sum = 0.0f;
    for (const MFURL& urls : m_sideUrls)
        sum += GetUrlLoadProgress(urls);
    return sum / static_cast<float>(kSideCount);
}

} // namespace core
