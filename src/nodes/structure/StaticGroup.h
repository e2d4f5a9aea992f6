#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"
#include "render/caches/StaticGroupRenderCache.h"

#include <memory>
#include <vector>

namespace core {

class RootContext;

// A group whose content the render engine may record once and replay; it takes no add or remove events.
class StaticGroup : public StructureNode<StaticGroup, ChildBase>, public BoundedInterface {
public:
    explicit StaticGroup(RootContext* rootContext);
    ~StaticGroup() override;

    NodeBase* GetNode() override { return this; }

    static void BuildFieldTable(FieldTable<StaticGroup>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    // The grouping rule, except that an unchanged node also answers true.
    bool UpdateBounds(bool callerChanged = false) override;
    GroupInterface* GetGroupInterface() override { return &m_group; }
    const GroupInterface* GetGroupInterface() const override { return &m_group; }

    StaticGroupRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<StaticGroupRenderCache> cache) { m_renderCache = std::move(cache); }

    void SetChildren(NodeField* value);
    void SetUseDisplayList(NodeField* value);

private:
    // Declared before the children: unlinking a child at destruction still reaches the group interface.
    GroupInterface m_group;

public:
    MFNodeDataType<1> children{this};
    SF<bool> useDisplayList{false};

private:
    Vec3<float> m_center;
    Vec3<float> m_size;
    std::unique_ptr<StaticGroupRenderCache> m_renderCache;
};

} // namespace core
