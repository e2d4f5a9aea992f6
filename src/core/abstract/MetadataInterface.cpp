#include "core/abstract/MetadataInterface.h"

namespace core {

MetadataInterface::MetadataInterface() = default;

MetadataInterface::~MetadataInterface() = default;

void MetadataInterface::GetTypes(std::vector<int>& types) const {
    types.push_back(29);
}

bool MetadataInterface::IsOfType(int code) const {
    return code == 29;
}

} // namespace core
