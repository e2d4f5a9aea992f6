#pragma once

#include <cstdint>
#include <ostream>

namespace core {

// Writes a count with its thousands set apart by blanks: 1234567 as "1 234 567", 12005 as "12 005".
void FormatGroupedNumber(std::ostream& out, uint32_t n);

} // namespace core
