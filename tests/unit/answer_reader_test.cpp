// What the end-to-end table can't show: values cut by the end of a read or
// of the input buffer, every byte in every place of a scanned block, and
// values that %f rounds away.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "answer_reader.hpp"
#include "fixed_notation.hpp"

namespace {

std::string input_text;
std::string_view pending; // the part of it not yet handed out
std::size_t piece_size = 0; // the most bytes handed out at once

std::size_t hand_out(std::span<char> into)
{
    const std::size_t size = std::min({ into.size(), piece_size, pending.size() });
    std::memcpy(into.data(), pending.data(), size);
    pending.remove_prefix(size);
    return size;
}

void read_from(std::string_view input, std::size_t piece = answer_buffer_size)
{
    input_text = input;
    pending = input_text;
    piece_size = piece;
    read_answers_from(hand_out);
}

std::string word()
{
    char field[32] = "(none)";
    read_word(field);
    return field;
}

// What each kind of read makes of the input, in turn, one line each.
std::string reading_of(std::string_view input, std::size_t piece)
{
    read_from(input, piece);
    std::string reading;
    for (int round = 0; round < 7; ++round) {
        std::int32_t integer = -1;
        float decimal = -1;
        read_integer(integer);
        const std::string text = word();
        read_decimal(decimal);
        char shown[fixed_notation_size]; // as the report shows it, on every platform
        reading += std::to_string(integer) + " " + text + " "
            + std::string(fixed_notation(decimal, shown)) + "\n";
    }
    return reading;
}

TEST(AnswerReader, ReadsTheSameWhereverTheInputIsCut)
{
    const std::string input
        = " -0042\tx1p3 +.5e-3e+ 1e 16777217.0000000000000000000001 -Infinit\r\n"
          "+ -nanq 99999999999 9 ";
    const std::string whole = reading_of(input, input.size());
    EXPECT_EQ(whole,
        "-42 x1p3 0.000500\n"
        "-1 e+ 1.000000\n" // the lone e stays for the word
        "-1 e 16777218.000000\n"
        "-1 -Infinit -1.000000\n"
        "-1 + -nan\n"
        "-1 q 99999997952.000000\n"
        "9 (none) -1.000000\n");
    for (std::size_t piece = 1; piece < input.size(); ++piece)
        EXPECT_EQ(reading_of(input, piece), whole) << "in pieces of " << piece;
}

TEST(AnswerReader, ReadsValuesThatStraddleTheEndOfTheBuffer)
{
    for (std::size_t before = answer_buffer_size - 12; before <= answer_buffer_size + 2; ++before) {
        const std::string input = std::string(before, ' ') + "-1.5e+3 " + std::string(before, '\n')
            + "-infinity " + std::string(before - 20, '\t') + "1234567 " + std::string(40, 'w')
            + " Ann";
        read_from(input);
        float decimal = 0;
        read_decimal(decimal);
        EXPECT_EQ(decimal, -1500.0F) << before;
        read_decimal(decimal);
        EXPECT_EQ(decimal, -std::numeric_limits<float>::infinity()) << before;
        std::int32_t integer = 0;
        read_integer(integer);
        EXPECT_EQ(integer, 1234567) << before;
        EXPECT_EQ(word(), std::string(31, 'w')) << before;
        EXPECT_EQ(word(), "Ann") << before;
    }
}

// Every byte value in every place of a block: white space ends a word and
// is passed over before one, a digit goes on a number, and any other byte
// ends a run of zeros or of white space.
TEST(AnswerReader, TellsEveryByteInEveryPlaceOfABlock)
{
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const bool white = value == ' ' || (value >= '\t' && value <= '\r');
        const bool digit = std::isdigit(value) != 0;
        for (std::size_t place = 0; place < 40; ++place) {
            const std::string where
                = "byte " + std::to_string(value) + " after " + std::to_string(place);

            read_from(std::string(place, ' ') + byte + "z");
            char field[32] = {};
            read_word(field);
            EXPECT_EQ(
                std::string(field, 2), (white ? std::string("z\0", 2) : std::string { byte, 'z' }))
                << where << " blanks";

            read_from(std::string(31 + place, 'w') + byte + "z");
            word();
            EXPECT_EQ(word(), white ? "z" : "(none)") << where << " word bytes";

            read_from(std::string(1 + place, '0') + byte + "5 z");
            std::int32_t integer = -1;
            read_integer(integer);
            EXPECT_EQ(integer, digit ? (value - '0') * 10 + 5 : 0) << where << " zeros";

            read_from("1" + std::string(10 + place, '5') + byte + "5 z");
            read_integer(integer);
            EXPECT_EQ(integer, std::numeric_limits<std::int32_t>::max()) << where << " digits";
            const std::string shown_rest
                = value == 0 ? "" : std::string { byte, '5' }; // up to the NUL
            EXPECT_EQ(word(), (digit ? "z" : white ? "5" : shown_rest)) << where << " digits";
        }
    }
}

std::uint32_t bits_of(std::string_view text)
{
    read_from(text);
    float decimal = -1;
    read_decimal(decimal);
    return std::bit_cast<std::uint32_t>(decimal);
}

TEST(AnswerReader, RoundsDecimalsToTheNearestFloat)
{
    const std::string two_to_minus_150
        = "7.006492321624085354618647916449580656401309709382578858785"
          "34141944895541342930300743319094181060791015625e-46";
    EXPECT_EQ(bits_of("1e-45"), 0x00000001U); // the least subnormal
    EXPECT_EQ(bits_of(two_to_minus_150), 0x00000000U); // halfway to it: to even
    EXPECT_EQ(bits_of(two_to_minus_150 + "1"), 0x00000000U); // one more digit of the exponent
    EXPECT_EQ(
        bits_of("7.0064923216240853546186479164495806564013097093825788587853414194489554134"
                "29303007433190941810607910156250000000000000000000000000000000000000000001e-46"),
        0x00000001U); // just past halfway, known only from the last digit
    EXPECT_EQ(bits_of("1.1754942e-38"), 0x007FFFFFU); // the greatest subnormal
    EXPECT_EQ(bits_of("3.4028235677973366e38"), 0x7F7FFFFFU); // just short of halfway to 2^128
    EXPECT_EQ(bits_of("3.4028235677973367e38"), 0x7F800000U);
    EXPECT_EQ(bits_of("0." + std::string(1000, '0') + "1e1001"), 0x3F800000U); // 1
    EXPECT_EQ(bits_of("1" + std::string(1000, '0') + "e-1000"), 0x3F800000U);
    EXPECT_EQ(bits_of("1e99999999999999999999"), 0x7F800000U);
    EXPECT_EQ(bits_of("-1e-99999999999999999999"), 0x80000000U);
    EXPECT_EQ(bits_of("0.1"), 0x3DCCCCCDU);
}

// What a decimal or an integer followed by a word reads as: the value as
// the report shows it, then the word, which is there only if the number's
// digits were all taken.
std::string read_then_word(const std::string& text, bool decimal)
{
    read_from(text + " Ann");
    std::string shown;
    if (decimal) {
        float value = -1;
        read_decimal(value);
        char into[fixed_notation_size];
        shown = fixed_notation(value, into);
    } else {
        std::int32_t value = -1;
        read_integer(value);
        shown = std::to_string(value);
    }
    return shown + " " + word();
}

// An exponent is taken only up to a cap, so that it and the counts of the
// digits that move it add up within 64 bits: at and past int64's and
// uint64's limits, with or without a sign and beside such digits, a value
// is still past any float, and all its digits are taken.
TEST(AnswerReader, TakesExponentsAtTheLimitsOf64Bits)
{
    const std::string ones(130, '1');
    const std::string zeros(130, '0');
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        { "1e9223372036854775807", "inf" }, // 2^63 - 1
        { "1e+9223372036854775807", "inf" },
        { "1e9223372036854775806", "inf" },
        { "1e9223372036854775808", "inf" }, // 2^63
        { "1e9223372036854775809", "inf" },
        { "1e-9223372036854775807", "0.000000" },
        { "1e-9223372036854775808", "0.000000" }, // -2^63
        { "1e-9223372036854775809", "0.000000" },
        { "-1e9223372036854775808", "-inf" },
        { "-1e-9223372036854775808", "-0.000000" },
        { "1e18446744073709551615", "inf" }, // 2^64 - 1
        { "1e18446744073709551616", "inf" }, // 2^64, which wraps to 0
        { "1e18446744073709551617", "inf" },
        { "1e-18446744073709551617", "0.000000" },
        { "1e92233720368547758070000", "inf" }, // digits past the limit
        { "1e-92233720368547758080000", "0.000000" },
        { "1e00000000009223372036854775807", "inf" }, // zeros before it
        { "1e-0000000009223372036854775808", "0.000000" },
        { "123e9223372036854775807", "inf" }, // whole digits add to it
        { "123.456e9223372036854775805", "inf" },
        { ones + "e9223372036854775807", "inf" }, // and digits past those kept
        { ones + ".5e9223372036854775807", "inf" },
        { "1000e-9223372036854775808", "0.000000" }, // against it
        { ones + "e-9223372036854775808", "0.000000" },
        { "0.001e-9223372036854775808", "0.000000" }, // a fraction's zeros take from it
        { "0." + zeros + "1e-9223372036854775808", "0.000000" },
        { ".5e-9223372036854775808", "0.000000" },
        { "0.001e9223372036854775807", "inf" }, // against it
        { "0." + zeros + "1e9223372036854775807", "inf" },
        { "1e2305843009213693951", "inf" }, // the cap, 2^61, and around it
        { "1e2305843009213693952", "inf" },
        { "0.001e2305843009213693952", "inf" },
        { "1e-2305843009213693952", "0.000000" },
        { "1000e-2305843009213693953", "0.000000" },
    };
    for (const auto& row : cases)
        EXPECT_EQ(read_then_word(row.text, true), std::string(row.shown) + " Ann") << row.text;

    // The same digits as an integer saturate.
    const struct {
        const char* text;
        const char* shown;
    } integers[] = {
        { "9223372036854775807", "2147483647" },
        { "9223372036854775808", "2147483647" },
        { "-9223372036854775808", "-2147483648" },
        { "-9223372036854775809", "-2147483648" },
        { "18446744073709551616", "2147483647" },
        { "-18446744073709551617", "-2147483648" },
    };
    for (const auto& row : integers)
        EXPECT_EQ(read_then_word(row.text, false), std::string(row.shown) + " Ann") << row.text;
}

} // namespace
