#include "services/net/LinkGate.h"

namespace core {

bool LinkGate::Admit(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_admitted.size() >= kMaxKeysBetweenActs)
        return false;
    return m_admitted.insert(key).second;
}

void LinkGate::UserActed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_admitted.clear();
}

} // namespace core
