#pragma once

#include "core/abstract/InfoBase.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// A description of geospatial data for authors and scripts; it changes nothing in the scene.
class GeoMetadata : public StructureNode<GeoMetadata, InfoBase> {
public:
    explicit GeoMetadata(RootContext* rootContext);
    ~GeoMetadata() override;

    static void BuildFieldTable(FieldTable<GeoMetadata>& table);

    SFNodeDataType<47> data{this};
    MFString summary;
    MFURL url;
};

} // namespace core
