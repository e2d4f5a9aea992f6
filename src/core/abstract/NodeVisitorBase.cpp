#include "core/abstract/NodeVisitorBase.h"

namespace core {

NodeVisitorBase::~NodeVisitorBase() = default;

} // namespace core
