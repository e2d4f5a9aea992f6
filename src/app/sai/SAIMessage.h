#pragma once

#include <cstdint>

namespace core {

// Result codes of the scene-access messages; every non-zero code is a failure.
namespace SAIResult {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kNoApplication = 0x3D000002;
inline constexpr int32_t kNoScene = 0x3D000003;
inline constexpr int32_t kRefused = 0x3D000006;
inline constexpr int32_t kNoRouteField = 0x3D00000A;
inline constexpr int32_t kNoSuchField = 0x3D00000B;
inline constexpr int32_t kUnknownName = 0x3D00000C;
inline constexpr int32_t kNotLoaded = 0x3D00000F;
inline constexpr int32_t kNoNamedNode = 0x3D000011;
inline constexpr int32_t kUnknownMessage = 0x3D0000FF;
} // namespace SAIResult

// The records of one message: arrays of pointer-sized slots owned by the caller. An input slot holds a
// handle (an engine object's address) or the address of a value; an output slot the address of the
// caller's storage for a result.
using SAIRecord = void* const*;

// Messages 62 and 63 hold and let go a node for a page object (in {application, node}); message 64 takes
// one element out of a multiple-value field (in {field, &index, &type code, node, &field index}).
// Answers one scene-access message of an embedding host. Runs on the thread that runs the frames.
int32_t DispatchSAIMessage(uint32_t message, SAIRecord in, SAIRecord out);

} // namespace core
