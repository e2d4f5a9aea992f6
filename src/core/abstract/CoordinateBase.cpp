#include "core/abstract/CoordinateBase.h"

namespace core {

CoordinateBase::CoordinateBase(RootContext* rootContext) : GeometricPropertyBase(rootContext) {}

CoordinateBase::~CoordinateBase() = default;

void CoordinateBase::GetTypes(std::vector<int>& types) const {
    GeometricPropertyBase::GetTypes(types);
    types.push_back(9);
}

bool CoordinateBase::IsOfType(int code) const {
    return code == 9 || GeometricPropertyBase::IsOfType(code);
}

const std::vector<Vec3<float>>* GetCoordinatePoints(const SFGenericNode& field) {
    const auto* coordinate = dynamic_cast<const CoordinateBase*>(ResolveProtoInstance(field.GetNode()));
    if (!coordinate)
        return nullptr;
    return &coordinate->GetPointField().GetValue();
}

} // namespace core
