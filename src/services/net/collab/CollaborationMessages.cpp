#include "services/net/collab/CollaborationMessages.h"

#include "services/net/collab/WireBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace core {

namespace CollaborationMessage {

std::string Register(const std::string& sensorId) {
    const size_t length = std::min<size_t>(sensorId.size(), 0xFFFF);
    std::string message;
    message.reserve(3 + length);
    WireWriter out(message);
    out.U8(kRegister);
    out.U16(static_cast<uint16_t>(length));
    out.Bytes(std::string_view(sensorId.data(), length));
    return message;
}

std::string Unregister(int sensorNumber) {
    std::string message;
    WireWriter out(message);
    out.U8(kUnregister);
    out.U16(static_cast<uint16_t>(sensorNumber & 0xFFFF));
    return message;
}

std::string FieldEvent(uint8_t type, int sensorNumber, uint16_t fieldIndex, const std::string& valueRecord) {
    std::string message;
    message.reserve(9 + valueRecord.size());
    WireWriter out(message);
    out.U8(type);
    out.U16(static_cast<uint16_t>(sensorNumber & 0xFFFF));
    out.U16(fieldIndex);
    out.I32(static_cast<int32_t>(valueRecord.size()));
    out.Bytes(valueRecord);
    return message;
}

} // namespace CollaborationMessage

std::string FormatIsoLocalTime(double secondsSince1970) {
    const auto seconds = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm local{};
    localtime_r(&seconds, &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    // A zone is less than a day from UTC; the bound also tells the compiler how wide the hours can be.
    const long magnitude = std::min(offsetMinutes < 0 ? -offsetMinutes : offsetMinutes, 24L * 60L - 1L);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

} // namespace core
