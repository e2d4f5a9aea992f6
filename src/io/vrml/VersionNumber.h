#pragma once

#include <cstddef>

namespace core {

// Reads a version text of up to four dot-separated groups ("2.0", "2.0.1", "5.0.8.12") into a float:
// every group but the last is one digit, the last of four may have two digits in ten-thousandths.
// False when the text does not fit; value then keeps what was read before the mismatch.
bool ParseVersionNumber(const char* text, size_t length, float& value);

} // namespace core
