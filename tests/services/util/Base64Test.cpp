#include "services/util/Base64.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Base64Test, EncodeKnownVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes), text);
        EXPECT_EQ(Base64Decode(text), bytes);
    }
    for (size_t n = 0; n < 10; ++n)
        EXPECT_EQ(Base64Encode(std::string(n, 'x')).size(), (n + 2) / 3 * 4);
}

TEST(Base64Test, DecodeIgnoresLineBreaksAndBlanks) {
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(Base64Decode(" Zm 9v\tYm\vFy\n"), "foobar");
}

TEST(Base64Test, DecodeShortLastGroupAndStrayCharacters) {
    EXPECT_EQ(Base64Decode("Zm9vYg"), "foob");
    EXPECT_EQ(Base64Decode("Zm9vYmE"), "fooba");
    EXPECT_EQ(Base64Decode("Z"), "");
    // Characters outside the alphabet are not reported and carry no bits.
    EXPECT_EQ(Base64Decode("Zm9v!!!!").size(), 6u);
}

TEST(Base64Test, RoundTripsEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
}

} // namespace
} // namespace core
