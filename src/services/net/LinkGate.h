#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

namespace core {

// What a world's scripts may hand to other programs without the user: an address once until the user
// next acts (a click, a key), and only a few different ones meanwhile. A script that asks every frame
// would otherwise start a program every frame; a refusal is said once the same way.
class LinkGate {
public:
    // True the first time this key is asked since the user last acted, while few keys have been.
    bool Admit(const std::string& key);
    void UserActed();

    static constexpr size_t kMaxKeysBetweenActs = 16;

private:
    std::mutex m_mutex;
    std::unordered_set<std::string> m_admitted;
};

} // namespace core
