#include "nodes/geo/GeoLOD.h"

#include "core/abstract/BoxUnion.h"
#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/SceneLoaderBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/NodeFieldStore.h"
#include "services/net/UrlInfo.h"

namespace core {

GeoLOD::GeoLOD(RootContext* rootContext)
    : StructureNode(rootContext), child1Url(rootContext), child2Url(rootContext), child3Url(rootContext),
      child4Url(rootContext), geoSystem(DefaultGeoSystem()), rootUrl(rootContext) {
    SetNodeType(NodeTypeGeoLOD);
    m_bboxSize.GetValue() = Vec3<float>(-1, -1, -1);
}

GeoLOD::~GeoLOD() {
    DeleteOutputRoutes();
}

void GeoLOD::BuildFieldTable(FieldTable<GeoLOD>& table) {
    constexpr int kInit = AccessCode::InitializeOnly;
    table.SetName("GeoLOD");
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "children", AccessCode::OutputOnly, &GeoLOD::children);
    table.AddEntry(FieldCode::SFInt32, "level_changed", AccessCode::OutputOnly, &GeoLOD::level_changed);
    table.AddEntry(FieldCode::SFVec3d, "center", kInit, &GeoLOD::center, &StoreAndSend<&GeoLOD::center, GeoLOD>);
    table.AddEntry(FieldCode::MFURL, "child1Url", kInit, &GeoLOD::child1Url,
                   &StoreAndSend<&GeoLOD::child1Url, GeoLOD>);
    table.AddEntry(FieldCode::MFURL, "child2Url", kInit, &GeoLOD::child2Url,
                   &StoreAndSend<&GeoLOD::child2Url, GeoLOD>);
    table.AddEntry(FieldCode::MFURL, "child3Url", kInit, &GeoLOD::child3Url,
                   &StoreAndSend<&GeoLOD::child3Url, GeoLOD>);
    table.AddEntry(FieldCode::MFURL, "child4Url", kInit, &GeoLOD::child4Url,
                   &StoreAndSend<&GeoLOD::child4Url, GeoLOD>);
    table.AddEntry(FieldCode::SFNode, "geoOrigin", kInit, &GeoLOD::geoOrigin, &GeoLOD::SetGeoOrigin);
    table.AddEntry(FieldCode::MFString, "geoSystem", kInit, &GeoLOD::geoSystem, &GeoLOD::SetGeoSystem);
    table.AddEntry(FieldCode::SFFloat, "range", kInit, &GeoLOD::range, &StoreAndSend<&GeoLOD::range, GeoLOD>);
    table.AddEntry(FieldCode::MFURL, "rootUrl", kInit, &GeoLOD::rootUrl, &StoreAndSend<&GeoLOD::rootUrl, GeoLOD>);
    table.AddEntry(FieldCode::MFNode, "rootNode", kInit, &GeoLOD::rootNode, &GeoLOD::SetRootNode);
    AddBoundsEntries(table);
}

void GeoLOD::SetGeoOrigin(NodeField* value) {
    StoreDeliveredNode(geoOrigin, value);
    MarkChildChanged();
}

void GeoLOD::SetGeoSystem(NodeField* value) {
    if (StoreDelivered(geoSystem, value))
        m_geoSystemChanged = true;
}

void GeoLOD::SetRootNode(NodeField* value) {
    StoreDeliveredNodes(rootNode, value);
    MarkChildChanged();
}

Vec3<float> GeoLOD::GetCenter() {
    if (m_geoSystemChanged) {
        m_geoSystemChanged = false;
        RootContext* context = GetRootContext(false);
        ParseGeoSystem(context ? context->GetBrowserContext() : nullptr, geoSystem.GetValue(), m_spec);
        m_centerChanged = true;
    }
    if (m_centerChanged) {
        m_centerChanged = false;
        RootContext* context = GetRootContext(false);
        m_geocentricCenter =
            GeoToGeocentric(context ? context->GetBrowserContext() : nullptr, m_spec, center.GetValue());
    }
    Vec3<double> local = m_geocentricCenter;
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        local -= origin->GetGeocentricPosition();
    return Vec3<float>(static_cast<float>(local.x), static_cast<float>(local.y), static_cast<float>(local.z));
}

Rotation4<float> GeoLOD::GetOriginRotation() const {
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        return origin->GetRotation();
    return Rotation4<float>(0, 0, 1, 0);
}

MFURL& GeoLOD::TileUrls(int index) {
    switch (index) {
    case 0:
        return child1Url;
    case 1:
        return child2Url;
    case 2:
        return child3Url;
    default:
        return child4Url;
    }
}

void GeoLOD::LoadChildren() {
    RootContext* context = GetRootContext(false);
    BrowserContext* browser = context ? context->GetBrowserContext() : nullptr;
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    if (!loader)
        return;
    for (int n = 0; n < kTileCount; ++n) {
        MFNodeDataType<1>& tiles = m_tiles[static_cast<size_t>(n)];
        MFURL& urls = TileUrls(n);
        const size_t slot = static_cast<size_t>(n);
        if (tiles.GetCount() > 0 || urls.GetValue().empty() || m_tileFailed[slot])
            continue;
        ResourceFetcher* fetcher = browser->GetResourceFetcher();
        UrlListFetch& fetch = m_tileFetches[slot];
        bool onItsWay = false;
        for (; fetch.next < urls.GetValue().size(); ++fetch.next) {
            UrlEntry& entry = urls.GetValue()[fetch.next];
            // The frame never waits for the network: a tile on its way is read in a later frame.
            if (fetch.Fetch(fetcher, fetch.next, entry.url, fetcher ? fetcher->GetBaseUrl(urls.GetBaseUrlIndex())
                                                                     : std::string()) ==
                ResourceFetcher::FetchState::Pending) {
                onItsWay = true;
                break;
            }
            if (loader->LoadSceneFromUrlList(entry, urls.GetBaseUrlIndex(), &tiles, std::string()) &&
                tiles.GetCount() > 0) {
                m_tileFiles[slot] =
                    UrlInfo(entry.url, fetcher ? fetcher->GetBaseUrl(urls.GetBaseUrlIndex()) : std::string()).GetUrl();
                break;
            }
            // A tile file that broke off is not a tile; the next address may hold the whole one.
            tiles.Clear();
        }
        if (onItsWay)
            continue;
        fetch.Reset();
        // Loading runs inside the frame: a tile that cannot be had must not cost a fetch every frame.
        m_tileFailed[slot] = tiles.GetCount() == 0;
        if (tiles.GetCount() > 0)
            MarkChildChanged();
    }
}

const std::string& GeoLOD::GetTileFile(const NodeField& list) const {
    static const std::string kNone;
    for (size_t n = 0; n < m_tiles.size(); ++n)
        if (&m_tiles[n] == &list)
            return m_tileFiles[n];
    return kNone;
}

void GeoLOD::SetLevel(int32_t level) {
    level_changed.SetValueAndNotify(level);
}

bool GeoLOD::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return true;
    if (HasFlag(FlagChildChanged)) {
        constexpr uint8_t kSubtreeFlags = FlagPreprocess | FlagEnvSensor;
        ClearFlags(kSubtreeFlags);
        const auto gather = [this](const MFGenericNode& list) {
            for (uint64_t i = 0; i < list.GetCount(); ++i) {
                if (NodeBase* node = list.GetNode(i)) {
                    node->UpdateBounds();
                    SetFlags(node->GetFlags() & kSubtreeFlags);
                }
            }
        };
        gather(rootNode);
        for (const MFNodeDataType<1>& tiles : m_tiles)
            gather(tiles);
    }
    BoxUnion box;
    for (uint64_t i = 0; i < rootNode.GetCount(); ++i) {
        if (NodeBase* node = rootNode.GetNode(i)) {
            Vec3<float> nodeCenter;
            Vec3<float> nodeSize;
            node->GetBBoxCenter(nodeCenter);
            node->GetBBoxSize(nodeSize);
            box.Add(nodeCenter, nodeSize);
        }
    }
    m_boxSize = box.GetSize();
    m_boxCenter = box.GetCenter();
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

} // namespace core
