// Runs of more than 4 GiB, past what a 32-bit size_t counts: zeros and
// digits that are passed over must be counted in full, or a number loses
// its saturation and a decimal its exponent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "answer_reader.hpp"

namespace {

// `head`, then `count` copies of `filler`, then `tail`, handed out a
// buffer at a time and never held whole.
struct long_input {
    std::string_view head;
    char filler;
    std::uint64_t count;
    std::string_view tail;
} input;

std::size_t hand_out(std::span<char> into)
{
    const auto copy = [into](std::string_view& text) {
        const std::size_t size = std::min(into.size(), text.size());
        std::memcpy(into.data(), text.data(), size);
        text.remove_prefix(size);
        return size;
    };
    if (!input.head.empty())
        return copy(input.head);
    if (input.count == 0)
        return copy(input.tail);
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), input.count));
    std::memset(into.data(), input.filler, size);
    input.count -= size;
    return size;
}

constexpr std::uint64_t four_gib = std::uint64_t { 1 } << 32;

void read_from(const long_input& text)
{
    input = text;
    read_answers_from(hand_out);
}

// Emulated, each run takes a minute or more. They matter where size_t has
// 32 bits; on a 64-bit processor the native run shows what they show.
class LongInput : public testing::Test {
protected:
    void SetUp() override
    {
#if defined(UNDER_EMULATOR)
        if (sizeof(std::size_t) >= sizeof(std::uint64_t))
            GTEST_SKIP() << "a 64-bit processor under an emulator: the native run is the same";
#endif
    }
};

bool next_word_is_ann()
{
    char field[32] = {};
    read_word(field);
    return std::string_view(field) == "Ann";
}

TEST_F(LongInput, CountsTheDigitsOfANumber)
{
    std::int32_t integer = 0;
    read_from({ "", '0', four_gib + 5, "7 Ann" });
    read_integer(integer);
    EXPECT_EQ(integer, 7) << "leading zeros";
    EXPECT_TRUE(next_word_is_ann());

    read_from({ "1234567890", '5', four_gib, " Ann" });
    read_integer(integer);
    EXPECT_EQ(integer, std::numeric_limits<std::int32_t>::max()) << "dropped digits";
    EXPECT_TRUE(next_word_is_ann());
}

TEST_F(LongInput, CountsTheZerosOfADecimal)
{
    float decimal = 0;
    read_from({ "1", '0', four_gib + 1000, "e-4294968296 Ann" });
    read_decimal(decimal);
    EXPECT_EQ(decimal, 1.0F) << "zeros of the whole part";
    EXPECT_TRUE(next_word_is_ann());

    read_from({ "0.", '0', four_gib + 1000, "1e4294968297 Ann" });
    read_decimal(decimal);
    EXPECT_EQ(decimal, 1.0F) << "zeros that lead the fraction";
    EXPECT_TRUE(next_word_is_ann());
}

// 10^10 zeros and more, cancelled by an exponent of as many digits.
constexpr std::uint64_t ten_billion = 10'000'000'000;

TEST_F(LongInput, AnExponentCancelsMoreThanTenBillionZerosOfAFraction)
{
    float decimal = 0;
    read_from({ "0.", '0', ten_billion, "1e10000000001 Ann" });
    read_decimal(decimal);
    EXPECT_EQ(decimal, 1.0F);
    EXPECT_TRUE(next_word_is_ann());
}

TEST_F(LongInput, AnExponentCancelsMoreThanTenBillionZerosOfAWholeNumber)
{
    float decimal = 0;
    read_from({ "1", '0', ten_billion + 5, "e-10000000005 Ann" });
    read_decimal(decimal);
    EXPECT_EQ(decimal, 1.0F);
    EXPECT_TRUE(next_word_is_ann());
}

// The exponent is taken up to 2^61, 2305843009213693952: one past it, beside
// the zeros, is as far out as it is.
TEST(ExponentCap, OnePastItIsPastAnyFloat)
{
    float decimal = -1;
    read_from({ "0.", '0', 1000, "1e2305843009213693953 Ann" });
    read_decimal(decimal);
    EXPECT_EQ(decimal, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(next_word_is_ann());

    read_from({ "1", '0', 1000, "e-2305843009213693953 Ann" });
    read_decimal(decimal);
    EXPECT_EQ(decimal, 0.0F);
    EXPECT_TRUE(next_word_is_ann());
}

} // namespace
