#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

class FieldData;
class NodeBase;
class NodeField;
class WireReader;
class WireWriter;

// The collaboration server's encoding of field values: a value record is the field's type code as one
// byte followed by the value, little-endian, with node values carrying the fields that differ from a
// fresh node of their type. Decoding trusts nothing: every count and length is checked against the
// bytes that follow and a cap before anything is allocated, and nodes are made only of types that hold
// plain data.
namespace FieldValueCodec {

// The largest length or count a peer may announce, in bytes.
inline constexpr int32_t kMaxWireBytes = 32 << 20;
// How deep node values may nest inside one another.
inline constexpr int kMaxNodeDepth = 32;

// Bytes of the value's encoding, the type byte not counted.
size_t EncodedValueSize(const NodeField& field);
void EncodeFieldValue(const NodeField& field, WireWriter& out);
// The type byte and the value, ready to follow a message header.
std::string EncodeValueRecord(const NodeField& field);

// Whether a node of that type may be made from a peer's value.
bool IsPlainDataNodeType(int nodeType);

enum class DecodeResult {
    Applied,       // the record was read whole; a value it carries reached the target's SetField
    TypeMismatch,  // the record's type is not the field's; nothing applied
    Malformed,     // the record lies about its size or content; nothing applied
};

// Reads one value record and hands it to the target node's field at the index as an incoming event.
// The expected description names the field the sender meant (its type byte must match).
DecodeResult DecodeFieldValue(WireReader& in, NodeBase& target, uint16_t targetIndex, const FieldData& expected);

} // namespace FieldValueCodec

} // namespace core
