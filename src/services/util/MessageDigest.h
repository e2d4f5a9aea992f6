#pragma once

#include <string>
#include <utility>

namespace core {

// Digests a byte string with one of OpenSSL's digests, looked up by name ("SHA1", "MD5").
class MessageDigest {
public:
    MessageDigest() = default;
    explicit MessageDigest(std::string text) : m_text(std::move(text)) {}

    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetText() const { return m_text; }

    // Raw digest bytes; MD5 for an empty name; empty for empty text, an unknown name or a failure.
    std::string Compute(const std::string& digestName) const;

private:
    std::string m_text;
};

// The 16-byte MD5 digest, or an empty string for empty input or on failure.
std::string ComputeMD5(const std::string& bytes);

} // namespace core
