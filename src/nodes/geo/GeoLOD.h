#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildBase.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/module/UrlListFetch.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geo/GeoSystem.h"
#include "nodes/structure/StructureNode.h"

#include <array>
#include <cstdint>
#include <string>

namespace core {

class RootContext;

// Two levels of a geo-referenced tile: rootNode far away, and within range up to four child tiles loaded
// from child1Url to child4Url the first time they are needed. The render preparation chooses the level
// each frame; every other walk follows the level it chose last (level_changed 0: the tiles, else rootNode).
class GeoLOD : public StructureNode<GeoLOD, ChildBase>, public BoundedInterface {
public:
    static constexpr int kTileCount = 4;

    explicit GeoLOD(RootContext* rootContext);
    ~GeoLOD() override;

    static void BuildFieldTable(FieldTable<GeoLOD>& table);

    NodeBase* GetNode() override { return this; }
    // The node answers the child types only; its bounding-box interface answers its own.
    void GetTypes(std::vector<int>& types) const override { ChildBase::GetTypes(types); }
    bool IsOfType(int code) const override { return ChildBase::IsOfType(code); }

    void GetBBoxSize(Vec3<float>& size) const override { size = m_boxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_boxCenter; }
    // The box of the rootNode nodes only; bboxCenter, bboxSize and the tiles never enter it.
    bool UpdateBounds(bool callerChanged = false) override;

    // The centre in scene coordinates: converted once per geoSystem, less the GeoOrigin's position.
    Vec3<float> GetCenter();
    // The GeoOrigin's rotation, the identity without one.
    Rotation4<float> GetOriginRotation() const;
    // Fills each empty tile list from the first of its URLs that loads. A list none of whose URLs loads is
    // not fetched again: the next chance is a reload of the world.
    void LoadChildren();
    // Stores level_changed and sends it, changed or not.
    void SetLevel(int32_t level);
    int32_t GetLevel() const { return level_changed.GetValue(); }
    const MFNodeDataType<1>& GetTiles(int index) const { return m_tiles[static_cast<size_t>(index)]; }
    MFNodeDataType<1>& GetTiles(int index) { return m_tiles[static_cast<size_t>(index)]; }
    // The full URL of the file a list of tiles was read from; empty for any other field.
    const std::string& GetTileFile(const NodeField& list) const;

    void SetGeoOrigin(NodeField* value);
    void SetGeoSystem(NodeField* value);
    void SetRootNode(NodeField* value);

    MFNodeDataType<1> children{this};
    SF<int> level_changed{0};
    SF<Vec3<double>> center;
    MFURL child1Url;
    MFURL child2Url;
    MFURL child3Url;
    MFURL child4Url;
    SFNodeDataType<19> geoOrigin{this};
    MFString geoSystem;
    SF<float> range{10.0f};
    MFURL rootUrl;
    MFNodeDataType<1> rootNode{this};

private:
    MFURL& TileUrls(int index);

    std::array<MFNodeDataType<1>, kTileCount> m_tiles{MFNodeDataType<1>(this), MFNodeDataType<1>(this),
                                                      MFNodeDataType<1>(this), MFNodeDataType<1>(this)};
    std::array<bool, kTileCount> m_tileFailed{};
    std::array<std::string, kTileCount> m_tileFiles;
    // The walks over the tiles' url lists while their files download.
    std::array<UrlListFetch, kTileCount> m_tileFetches;
    GeoSystemSpec m_spec;
    bool m_geoSystemChanged = true;
    bool m_centerChanged = true;
    Vec3<double> m_geocentricCenter;
    Vec3<float> m_boxSize;
    Vec3<float> m_boxCenter;
};

} // namespace core
