#include "core/abstract/BoundedInterface.h"

namespace core {

BoundedInterface::BoundedInterface() : m_bboxSize(Vec3<float>(-1, -1, -1)) {}

BoundedInterface::~BoundedInterface() = default;

void BoundedInterface::GetTypes(std::vector<int>& types) const {
    types.push_back(4);
}

bool BoundedInterface::IsOfType(int code) const {
    return code == 4;
}

} // namespace core
