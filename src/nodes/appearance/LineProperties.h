#pragma once

#include "core/abstract/AppearanceChildBase.h"
#include "core/fields/SF.h"

#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class RootContext;

// Line width and dash pattern, applied while `applied` is TRUE. Every value is stored as given
// and read at the next draw.
class LineProperties : public AppearanceNode<LineProperties, AppearanceChildBase> {
public:
    explicit LineProperties(RootContext* rootContext);
    ~LineProperties() override;

    static void BuildFieldTable(FieldTable<LineProperties>& table);

    SF<bool> applied{true};
    SF<int> linetype{1};
    SF<float> linewidthScaleFactor{0};
};

} // namespace core
