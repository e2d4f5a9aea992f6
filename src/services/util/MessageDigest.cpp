#include "services/util/MessageDigest.h"

#include "services/util/LibraryFunctions.h"

#include <openssl/evp.h>

#include <cstdio>

namespace core {

namespace {

// libcrypto is opened with the first digest, not by the engine's load; only its headers are used here.
struct DigestFunctions {
    decltype(&EVP_md5) md5;
    decltype(&EVP_get_digestbyname) digestByName;
    decltype(&EVP_MD_CTX_new) contextNew;
    decltype(&EVP_MD_CTX_free) contextFree;
    decltype(&EVP_DigestInit_ex) init;
    decltype(&EVP_DigestUpdate) update;
    decltype(&EVP_DigestFinal_ex) finish;
};

// Null, said once on the standard error, when the library cannot be opened; every digest then fails.
const DigestFunctions* Digests() {
    static const DigestFunctions* const opened = []() -> const DigestFunctions* {
        static DigestFunctions digests;
        LibraryFunctions library("libcrypto.so.3");
        library.Bind(digests.md5, "EVP_md5");
        library.Bind(digests.digestByName, "EVP_get_digestbyname");
        library.Bind(digests.contextNew, "EVP_MD_CTX_new");
        library.Bind(digests.contextFree, "EVP_MD_CTX_free");
        library.Bind(digests.init, "EVP_DigestInit_ex");
        library.Bind(digests.update, "EVP_DigestUpdate");
        library.Bind(digests.finish, "EVP_DigestFinal_ex");
        if (!library.IsComplete()) {
            std::fprintf(stderr, "Digests are not available: %s\n", library.GetError().c_str());
            return nullptr;
        }
        return &digests;
    }();
    return opened;
}

} // namespace

std::string MessageDigest::Compute(const std::string& digestName) const {
    if (m_text.empty())
        return {};
    const DigestFunctions* evp = Digests();
    if (!evp)
        return {};
    const EVP_MD* type = digestName.empty() ? evp->md5() : evp->digestByName(digestName.c_str());
    if (!type)
        return {};
    EVP_MD_CTX* context = evp->contextNew();
    if (!context)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool ok = evp->init(context, type, nullptr) == 1 &&
                    evp->update(context, m_text.data(), m_text.size()) == 1 &&
                    evp->finish(context, digest, &length) == 1;
    evp->contextFree(context);
    if (!ok)
        return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string ComputeMD5(const std::string& bytes) {
    return MessageDigest(bytes).Compute("MD5");
}

} // namespace core
