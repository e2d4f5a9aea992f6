#pragma once

#include "core/fields/SF.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"

#include <vector>

namespace core {

class RootContext;

// Base of the layer nodes.
class LayerBase : public NodeBase {
public:
    explicit LayerBase(RootContext* rootContext);
    ~LayerBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    SF<bool>& GetIsPickableField() { return m_isPickable; }
    const SF<bool>& GetIsPickableField() const { return m_isPickable; }
    SFNodeDataType<46>& GetViewportField() { return m_viewport; }
    const SFNodeDataType<46>& GetViewportField() const { return m_viewport; }

protected:
    SF<bool> m_isPickable;
    SFNodeDataType<46> m_viewport;
};

} // namespace core
