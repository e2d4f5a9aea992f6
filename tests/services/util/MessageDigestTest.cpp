#include "services/util/MessageDigest.h"

#include "services/util/LibraryFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(MessageDigestWithoutLibraryTest, AMissingLibraryIsSaidOnceAndEveryDigestIsEmpty) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, whose digest library is not installed.
    EXPECT_EXIT(
        {
            ReplaceLibraryName("libcrypto.so.3", "libKelvraNoDigestLibrary.so");
            testing::internal::CaptureStderr();
            const bool empty = MessageDigest("abc").Compute("SHA1").empty() && ComputeMD5("abc").empty() &&
                               MessageDigest("abc").Compute("").empty();
            const std::string said = testing::internal::GetCapturedStderr();
            const std::string message =
                "Digests are not available: libKelvraNoDigestLibrary.so could not be loaded (";
            const size_t first = said.find(message);
            std::exit(empty && first != std::string::npos && said.find(message, first + 1) == std::string::npos
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace core
