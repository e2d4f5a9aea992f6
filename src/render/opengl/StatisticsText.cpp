#include "render/opengl/StatisticsText.h"

#include <iomanip>

namespace core {

void FormatGroupedNumber(std::ostream& out, uint32_t n) {
    const char fill = out.fill();
    int width = 0;
    if (n >= 1000000) {
        out << n / 1000000 << ' ';
        width = 3;
    }
    if (n >= 1000) {
        out << std::setfill('0') << std::setw(width) << (n % 1000000) / 1000 << ' ';
        width = 3;
    }
    out << std::setfill('0') << std::setw(width) << n % 1000 << std::setfill(fill);
}

} // namespace core
