#pragma once

#include "core/abstract/TextureCoordinateBase.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstdint>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// The explicit texture coordinate nodes: one point list of V (two, three or four components) for
// one texture unit.
template <class T, class V> class PointTextureCoordinate : public AppearanceNode<T, TextureCoordinateBase> {
public:
    using AppearanceNode<T, TextureCoordinateBase>::AppearanceNode;

    void AppendPointCounts(std::vector<int64_t>& counts) const override {
        counts.push_back(static_cast<int64_t>(point.GetValue().size()));
    }

    // Geometries rebuild their texture coordinates only when told with the 2D node's number, so
    // all three classes report with it.
    void SetPoint(NodeField* value) {
        if (StoreDelivered(point, value))
            this->NotifyParentsChanged(NodeTypeTextureCoordinate, 0);
    }

    static void AddPointEntries(FieldTable<T>& table) {
        table.AddEntry(MF<V>::kTypeCode, "point", AccessCode::InputOutput, &T::point, &T::SetPoint);
        table.AddMetadataEntry();
    }

    MF<V> point;
};

} // namespace core
