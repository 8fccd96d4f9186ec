// Floats in fixed notation, as printf's "%f" shows them on glibc, on every
// platform.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "fixed_notation.hpp"

namespace {

std::string shown(float value)
{
    char text[fixed_notation_size];
    return std::string(fixed_notation(value, text));
}

float from_bits(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

TEST(FixedNotation, ShowsTheValuesThatMatter)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* text;
    } cases[] = {
        { 0.0F, "0.000000" },
        { -0.0F, "-0.000000" },
        { 170.0F, "170.000000" },
        { 70.3F, "70.300003" },
        { 0.1F, "0.100000" },
        { -1.5F, "-1.500000" },
        { 0.0078125F, "0.007812" }, // 7812.5 millionths: a tie, to even
        { 0.0234375F, "0.023438" }, // 23437.5: to even, upwards
        { 0.0000005F, "0.000000" }, // just below half a millionth as a float
        { 0.0000015F, "0.000002" },
        { -1e-10F, "-0.000000" },
        { 8388607.5F, "8388607.500000" }, // the last float with a fraction
        { 8388608.0F, "8388608.000000" },
        { 16777217.0F, "16777216.000000" },
        { 1e9F, "1000000000.000000" },
        { 1e10F, "10000000000.000000" },
        { 99999997952.0F, "99999997952.000000" },
        { std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000" },
        { -std::numeric_limits<float>::max(), "-340282346638528859811704183484516925440.000000" },
        { std::numeric_limits<float>::denorm_min(), "0.000000" },
        { infinity, "inf" },
        { -infinity, "-inf" },
        { std::numeric_limits<float>::quiet_NaN(), "nan" },
        { -std::numeric_limits<float>::quiet_NaN(), "-nan" },
        { from_bits(0x7F800001U), "nan" }, // a signalling one
        { from_bits(0xFFFFFFFFU), "-nan" },
    };
    for (const auto& row : cases)
        EXPECT_EQ(shown(row.value), row.text) << std::bit_cast<std::uint32_t>(row.value);
}

#if defined(__GLIBC__)
// glibc's printf gets every digit right: a sweep over the floats of every
// exponent, both signs, compared with it. The sign is the float's own: some
// processors (RISC-V) drop a NaN's sign when they widen it to a double.
TEST(FixedNotation, ShowsWhatGlibcShowsAcrossTheFloats)
{
    int failures = 0;
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFU; bits += 9973) {
        const float value = from_bits(static_cast<std::uint32_t>(bits));
        char expected[64];
        (void)std::snprintf(expected, sizeof expected, "%s%f", std::signbit(value) ? "-" : "",
            static_cast<double>(std::fabs(value)));
        if (shown(value) != expected && ++failures <= 5)
            ADD_FAILURE() << "bits " << bits << ": " << shown(value) << " for " << expected;
    }
}
#endif

} // namespace
