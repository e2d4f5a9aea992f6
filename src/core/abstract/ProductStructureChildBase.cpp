#include "core/abstract/ProductStructureChildBase.h"

namespace core {

ProductStructureChildBase::ProductStructureChildBase() = default;

ProductStructureChildBase::~ProductStructureChildBase() = default;

void ProductStructureChildBase::GetTypes(std::vector<int>& types) const {
    types.push_back(43);
}

bool ProductStructureChildBase::IsOfType(int code) const {
    return code == 43;
}

} // namespace core
