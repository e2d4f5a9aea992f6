#include "services/util/MessageDigest.h"

#include <gtest/gtest.h>

namespace core {
namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

TEST(MessageDigestTest, ComputeByName) {
    const MessageDigest digest("abc");
    EXPECT_EQ(Hex(digest.Compute("SHA1")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(digest.Compute("MD5")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(digest.Compute(""), digest.Compute("MD5"));
    EXPECT_EQ(digest.Compute("NoSuchDigest"), "");
    EXPECT_EQ(MessageDigest("").Compute("SHA1"), "");
}

TEST(MessageDigestTest, ComputeMD5) {
    EXPECT_EQ(Hex(ComputeMD5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ComputeMD5(""), "");
}

} // namespace
} // namespace core
