#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"

#include <vector>

namespace core {

class NodeBase;

// The interface of nodes with an explicit bounding box.
class BoundedInterface {
public:
    BoundedInterface();
    BoundedInterface(const BoundedInterface&) = delete;
    BoundedInterface& operator=(const BoundedInterface&) = delete;
    virtual ~BoundedInterface();

    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;
    // The node that holds this interface.
    virtual NodeBase* GetNode() = 0;

    SF<Vec3<float>>& GetBboxCenterField() { return m_bboxCenter; }
    const SF<Vec3<float>>& GetBboxCenterField() const { return m_bboxCenter; }
    SF<Vec3<float>>& GetBboxSizeField() { return m_bboxSize; }
    const SF<Vec3<float>>& GetBboxSizeField() const { return m_bboxSize; }

protected:
    SF<Vec3<float>> m_bboxCenter;
    SF<Vec3<float>> m_bboxSize;
};

} // namespace core
