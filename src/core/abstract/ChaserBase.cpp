#include "core/abstract/ChaserBase.h"

namespace core {

ChaserBase::ChaserBase(RootContext* rootContext) : FollowerBase(rootContext) {}

ChaserBase::~ChaserBase() = default;

void ChaserBase::GetTypes(std::vector<int>& types) const {
    FollowerBase::GetTypes(types);
    types.push_back(5);
}

bool ChaserBase::IsOfType(int code) const {
    return code == 5 || FollowerBase::IsOfType(code);
}

} // namespace core
