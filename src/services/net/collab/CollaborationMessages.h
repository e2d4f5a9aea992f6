#pragma once

#include <cstdint>
#include <string>

namespace core {

// The collaboration server's message types and the messages a client builds. Each message is one type
// byte and its body, little-endian, encoded once into a buffer of exactly its size.
namespace CollaborationMessage {

inline constexpr uint8_t kRegister = 3;
inline constexpr uint8_t kSnapshot = 4;
inline constexpr uint8_t kUnregister = 5;
inline constexpr uint8_t kQuit = 7;
inline constexpr uint8_t kPing = 9;
inline constexpr uint8_t kPong = 10;
inline constexpr uint8_t kSetField = 11;
inline constexpr uint8_t kEvtField = 12;

// The port a server address without one uses.
inline constexpr uint16_t kDefaultPort = 3000;
// A sensor the server has not numbered yet.
inline constexpr int kNoSensorNumber = -1;

std::string Register(const std::string& sensorId);
std::string Unregister(int sensorNumber);
// A set_ or evt_ event: the type, the sensor's number, the field index, the value record's length and
// the value record (the field's type byte and its value).
std::string FieldEvent(uint8_t type, int sensorNumber, uint16_t fieldIndex, const std::string& valueRecord);

} // namespace CollaborationMessage

// Local time as "YYYY-MM-DDTHH:MM:SS+HH:MM", the form the connection's log lines begin with.
std::string FormatIsoLocalTime(double secondsSince1970);

} // namespace core
