#pragma once

#include "core/abstract/TextureTransformBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstddef>

namespace core {

class RootContext;

// One texture transform per texture unit of a MultiTexture, in unit order.
class MultiTextureTransform : public AppearanceNode<MultiTextureTransform, TextureTransformBase> {
public:
    explicit MultiTextureTransform(RootContext* rootContext);
    ~MultiTextureTransform() override;

    static void BuildFieldTable(FieldTable<MultiTextureTransform>& table);

    // The transform of a texture unit (counted from 0), prototype instances seen through; null, which
    // leaves the unit untransformed, past the last entry and for a nested MultiTextureTransform.
    NodeBase* GetUnitTransform(size_t unit) const;

    MFNodeDataType<43> textureTransform{this};
};

} // namespace core
