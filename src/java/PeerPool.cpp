#include "java/PeerPool.h"

namespace core {

NativeObjectBase::~NativeObjectBase() = default;

PeerPool& PeerPool::Instance() {
    static PeerPool pool;
    return pool;
}

int32_t PeerPool::Add(NativeObjectBase* peer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t slot = 0;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        if (m_slots.size() > kSlotMask)
            return -1;
        slot = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[slot].peer = peer;
    return static_cast<int32_t>((m_slots[slot].generation << kSlotBits) | slot);
}

bool PeerPool::_Live(int32_t handle, uint32_t& slot) const {
    if (handle < 0)
        return false;
    const auto bits = static_cast<uint32_t>(handle);
    slot = bits & kSlotMask;
    return slot < m_slots.size() && m_slots[slot].peer && m_slots[slot].generation == (bits >> kSlotBits);
}

bool PeerPool::Remove(int32_t handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t slot = 0;
    if (!_Live(handle, slot))
        return false;
    m_slots[slot].peer = nullptr;
    m_slots[slot].generation = (m_slots[slot].generation + 1) & kGenerationMask;
    m_free.push_back(slot);
    return true;
}

NativeObjectBase* PeerPool::LookUp(int32_t handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t slot = 0;
    return _Live(handle, slot) ? m_slots[slot].peer : nullptr;
}

size_t PeerPool::GetCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slots.size();
}

NativeObjectBase* LookUpPeer(int32_t handle) {
    return PeerPool::Instance().LookUp(handle);
}

int32_t AddPeer(NativeObjectBase* peer) {
    return PeerPool::Instance().Add(peer);
}

namespace {
thread_local int t_nativeCalls = 0;
thread_local std::vector<NativeObjectBase*> t_released;
} // namespace

void ReleasePeer(int32_t handle, NativeObjectBase* peer) {
    if (!PeerPool::Instance().Remove(handle))
        return;
    if (t_nativeCalls > 0)
        t_released.push_back(peer);
    else
        delete peer;
}

void EnterNativeCall() {
    ++t_nativeCalls;
}

void LeaveNativeCall() {
    if (--t_nativeCalls > 0)
        return;
    // A peer's end may release nodes whose own end releases further peers.
    while (!t_released.empty()) {
        std::vector<NativeObjectBase*> gone;
        gone.swap(t_released);
        for (NativeObjectBase* peer : gone)
            delete peer;
    }
}

} // namespace core
