#include "core/abstract/UserFieldInterface.h"

namespace core {

UserFieldInterface::~UserFieldInterface() = default;

} // namespace core
