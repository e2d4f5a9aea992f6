#include "services/media/MediaType.h"

#include <utility>

namespace core {

MediaType::MediaType(int kind, std::string description)
    : m_kind(kind), m_description(std::move(description)) {}

} // namespace core
