#include "services/util/MessageDigest.h"

#include <openssl/evp.h>

namespace core {

std::string MessageDigest::Compute(const std::string& digestName) const {
    if (m_text.empty())
        return {};
    const EVP_MD* type = digestName.empty() ? EVP_md5() : EVP_get_digestbyname(digestName.c_str());
    if (!type)
        return {};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool ok = EVP_DigestInit_ex(context, type, nullptr) == 1 &&
                    EVP_DigestUpdate(context, m_text.data(), m_text.size()) == 1 &&
                    EVP_DigestFinal_ex(context, digest, &length) == 1;
    EVP_MD_CTX_free(context);
    if (!ok)
        return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string ComputeMD5(const std::string& bytes) {
    return MessageDigest(bytes).Compute("MD5");
}

} // namespace core
