#pragma once

#include <string>

#include "core/module/ContentHandlerBase.h"

namespace core {

class NodeBase;

// A scene writer.
class ModelExporterBase : public ContentHandlerBase {
public:
    // Writes a complete scene file; a null root means the current world. binary also writes the
    // side file of large arrays where the format has one.
    virtual void ExportFile(const std::string& path, NodeBase* root, bool writeProtos, bool binary) = 0;
    // Writes the scene part only into out and returns it.
    virtual std::string ExportString(std::string& out, NodeBase* node, bool writeProtos) = 0;
};

} // namespace core
