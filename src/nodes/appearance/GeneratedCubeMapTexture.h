#pragma once

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/CubeMapTextureNode.h"
#include "render/caches/GeneratedCubeMapTextureRenderCache.h"

#include <cstdint>
#include <set>
#include <string>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A cube map whose faces the renderer draws from the shape's centre.
class GeneratedCubeMapTexture
    : public CubeMapTextureNode<GeneratedCubeMapTexture, GeneratedCubeMapTextureRenderCache> {
public:
    enum UpdateMode : uint8_t { UpdateNone = 0, UpdateNextFrameOnly = 1, UpdateAlways = 2 };

    explicit GeneratedCubeMapTexture(RootContext* rootContext);
    ~GeneratedCubeMapTexture() override;

    static void BuildFieldTable(FieldTable<GeneratedCubeMapTexture>& table);

    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    // The mode `update` names; text that is no keyword keeps the mode and is reported.
    void ParseUpdate();
    // The set of DEF names that `excludeInclude` lists.
    void RebuildNameSet();

    UpdateMode GetUpdateMode() const { return m_updateMode; }
    // The renderer drew the faces of a next-frame-only update: no more until asked again.
    void FinishNextFrameUpdate();
    const std::set<std::string>& GetNameSet() const { return m_nameSet; }

    SF<int32_t> size{128};
    SF<std::string> update{std::string("ALWAYS")};
    MFString excludeInclude;
    SF<bool> exclude{true};

private:
    UpdateMode m_updateMode = UpdateAlways;
    std::set<std::string> m_nameSet;
};

} // namespace core
