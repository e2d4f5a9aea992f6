#pragma once

#include "core/abstract/TextureCoordinateBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstdint>
#include <vector>

namespace core {

class RootContext;

// One texture coordinate node per texture unit of a MultiTexture, in unit order.
class MultiTextureCoordinate : public AppearanceNode<MultiTextureCoordinate, TextureCoordinateBase> {
public:
    explicit MultiTextureCoordinate(RootContext* rootContext);
    ~MultiTextureCoordinate() override;

    static void BuildFieldTable(FieldTable<MultiTextureCoordinate>& table);

    // Each entry's own counts in order, so a nested node contributes all of its units; entries that
    // are no texture coordinate node contribute nothing.
    void AppendPointCounts(std::vector<int64_t>& counts) const override;

    MFNodeDataType<39> texCoord{this};
};

} // namespace core
