#pragma once

#include "core/abstract/InfoBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <string>

namespace core {

class RootContext;

// A world's title and description. The first one made in a scene registers with that scene's root, which
// the window caption and the information dialog read.
class WorldInfo : public StructureNode<WorldInfo, InfoBase> {
public:
    explicit WorldInfo(RootContext* rootContext);
    ~WorldInfo() override;

    static void BuildFieldTable(FieldTable<WorldInfo>& table);

    void SetInfo(NodeField* value);
    void SetTitle(NodeField* value);

    MFString info;
    SF<std::string> title;
};

} // namespace core
