#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/module/RefCounterBase.h"

namespace core {

// The engine side of one Java scene-access object.
class NativeObjectBase : public RefCounterBase {
public:
    ~NativeObjectBase() override;
};

// The process-wide table of peers by handle. A handle holds the slot in its low 20 bits and the slot's
// generation above them, so a handle kept after its peer was released names nothing, even once the slot
// serves another peer. Every operation takes the table's own lock.
class PeerPool {
public:
    static constexpr int kSlotBits = 20;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr uint32_t kGenerationMask = 0x7FF;

    // The handle of the peer; -1 when the table is full.
    int32_t Add(NativeObjectBase* peer);
    // Empties the handle's slot; false for a handle that names no peer.
    bool Remove(int32_t handle);
    NativeObjectBase* LookUp(int32_t handle) const;
    size_t GetCount() const;

    static PeerPool& Instance();

private:
    struct Slot {
        NativeObjectBase* peer = nullptr;
        uint32_t generation = 0;
    };
    bool _Live(int32_t handle, uint32_t& slot) const;

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

NativeObjectBase* LookUpPeer(int32_t handle);
int32_t AddPeer(NativeObjectBase* peer);
// Releases the handle and deletes the peer; while a native of this thread holds the scene lock, the peer
// goes when the outermost one lets it go: a listener that native calls may dispose of the very object it
// works on.
void ReleasePeer(int32_t handle, NativeObjectBase* peer);
// Kept by the natives' scene lock: a native of this thread begins and ends.
void EnterNativeCall();
void LeaveNativeCall();
// The peer of the handle when it is of the class T.
template <class T> T* PeerAs(int32_t handle) {
    return dynamic_cast<T*>(LookUpPeer(handle));
}

} // namespace core
