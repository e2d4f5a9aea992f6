#include "services/util/DynamicLibrary.h"
#include "services/util/NumberUtils.h"
#include "services/util/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace core {
namespace {

TEST(DynamicLibraryTest, LoadsFindsAndFrees) {
    void* library = LoadDynamicLibrary("libm.so.6");
    ASSERT_NE(library, nullptr) << GetDynamicLibraryError();
    auto* cosine = reinterpret_cast<double (*)(double)>(GetLibrarySymbol(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetLibrarySymbol(library, "no_such_symbol_here"), nullptr);
    EXPECT_EQ(GetLibrarySymbol(nullptr, "cos"), nullptr);
    FreeDynamicLibrary(library);
    FreeDynamicLibrary(nullptr);

    EXPECT_EQ(LoadDynamicLibrary("/nonexistent/libnothing.so"), nullptr);
    EXPECT_NE(GetDynamicLibraryError().find("libnothing.so"), std::string::npos);
}

TEST(NumberUtilsTest, FiniteAndNaN) {
    EXPECT_TRUE(IsFinite(1.0));
    EXPECT_FALSE(IsFinite(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(IsFinite(NAN));
    EXPECT_TRUE(IsNaN(NAN));
    EXPECT_FALSE(IsNaN(0.0));
}

int Format(char (&buffer)[kFormatBufferSize], const char* format, ...) __attribute__((format(printf, 2, 3)));
int Format(char (&buffer)[kFormatBufferSize], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int count = FormatToBuffer(buffer, format, arguments);
    va_end(arguments);
    return count;
}

TEST(NumberUtilsTest, FormatToBufferRefusesTextThatDoesNotFit) {
    char buffer[kFormatBufferSize];
    EXPECT_EQ(Format(buffer, "ODE %s %d", "error", 3), 11);
    EXPECT_STREQ(buffer, "ODE error 3");
    const std::string fits(255, 'a');
    EXPECT_EQ(Format(buffer, "%s", fits.c_str()), 255);
    const std::string tooLong(256, 'a');
    EXPECT_EQ(Format(buffer, "%s", tooLong.c_str()), -1);
    EXPECT_EQ(std::string(buffer).size(), 255u);
}

TEST(RandomNumbersTest, SeededSequenceIsFixedAndInRange) {
    SeedRandom(1);
    // The classic sequence of this generator for seed 1.
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
    SeedRandom(12345);
    const int first = NextRandom();
    SeedRandom(12345);
    EXPECT_EQ(NextRandom(), first);
    for (int i = 0; i < 1000; ++i) {
        const int value = NextRandom();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, kRandomMax);
    }
}

} // namespace
} // namespace core
