#pragma once

#include "core/abstract/AppearanceBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class NodeField;
class RootContext;

// The bundle of a shape's appearance children. Changes inside it mark nothing: the render
// caches read these nodes at every draw.
class Appearance : public AppearanceNode<Appearance, AppearanceBase> {
public:
    explicit Appearance(RootContext* rootContext);
    ~Appearance() override;

    static void BuildFieldTable(FieldTable<Appearance>& table);

    SFNodeDataType<25> material{this};
    SFNodeDataType<40> texture{this};
    SFNodeDataType<43> textureTransform{this};
    SFNodeDataType<24> lineProperties{this};
    SFNodeDataType<15> fillProperties{this};
    MFNodeDataType<34> shaders{this};
};

} // namespace core
