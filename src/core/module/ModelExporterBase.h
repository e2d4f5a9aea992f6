#pragma once

#include <cstddef>
#include <string>

#include "core/module/ContentHandlerBase.h"

namespace core {

class NodeBase;

// A scene writer; one writer object serves one export.
class ModelExporterBase : public ContentHandlerBase {
public:
    // Writes a complete scene file; a null root means the current world. binary also writes the
    // side file of large arrays where the format has one. False, and logged, when a file could not
    // be written and closed.
    virtual bool Export(const std::string& path, NodeBase* root, bool writeProtos, bool binary) = 0;
    // The scene part only, as text; a null node means the current world.
    virtual std::string ExportToString(NodeBase* node, bool writeProtos) = 0;
    // The same, of at most maxBytes: false, with the text empty, for a scene whose text would be longer
    // (the writing stops there, so such a text never takes more than maxBytes).
    virtual bool ExportToString(NodeBase* node, bool writeProtos, size_t maxBytes, std::string& text) = 0;
};

} // namespace core
