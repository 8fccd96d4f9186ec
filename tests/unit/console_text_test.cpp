// The conversions between the console's UTF-16 and the program's UTF-8, and
// the Ctrl-Z rule, which a test can't drive through a real console.

#include <gtest/gtest.h>

#include <string>

#include "console_text.hpp"

namespace {

// The UTF-16 that the console is given for `bytes`, converted in two
// pieces cut at `cut`, the rest of a character carried over as the output
// does.
std::u16string console_form(std::string_view bytes, std::size_t cut)
{
    std::u16string units(bytes.size(), u'?');
    const utf16_conversion first = utf16_from_utf8(bytes.substr(0, cut), units.data(), false);
    const utf16_conversion rest
        = utf16_from_utf8(bytes.substr(first.bytes_read), units.data() + first.units_written, true);
    EXPECT_EQ(first.bytes_read + rest.bytes_read, bytes.size());
    units.resize(first.units_written + rest.units_written);
    return units;
}

std::string typed_form(std::u16string_view units)
{
    std::string bytes(3 * units.size(), '?');
    bytes.resize(utf8_from_utf16(units, bytes.data()));
    return bytes;
}

// Which way a row holds: valid text converts both ways; what is not UTF-8,
// or not UTF-16, only one way.
enum class holds { both_ways, from_utf8, from_utf16 };

struct text_case {
    const char* label;
    std::string bytes;
    std::u16string units;
    holds way = holds::both_ways;
};

void PrintTo(const text_case& row, std::ostream* out)
{
    *out << row.label;
}

// Each range of UTF-8's lead and second bytes at its first and last code
// point, the edges of the surrogates, and what falls just outside them.
const text_case text_cases[] = {
    { "ASCII", "Ann 7\r\n", u"Ann 7\r\n" },
    { "one byte: NUL and DEL", std::string("\0\x7F", 2), std::u16string(u"\0\x7F", 2) },
    { "C2..DF: U+0080, U+00A3, U+07FF", "\xC2\x80\xC2\xA3\xDF\xBF", u"\u0080\u00A3\u07FF" },
    { "E0 A0..BF: U+0800, U+0FC0, U+0FFF", "\xE0\xA0\x80\xE0\xBF\x80\xE0\xBF\xBF",
        u"\u0800\u0FC0\u0FFF" },
    { "E1..EC: U+1000, U+20AC, U+CFFF", "\xE1\x80\x80\xE2\x82\xAC\xEC\xBF\xBF",
        u"\u1000\u20AC\uCFFF" },
    { "ED 80..9F: U+D000, U+D55C, U+D7FF", "\xED\x80\x80\xED\x95\x9C\xED\x9F\xBF",
        u"\uD000\uD55C\uD7FF" },
    { "EE..EF: U+E000, U+FFFF", "\xEE\x80\x80\xEF\xBF\xBF", u"\uE000\uFFFF" },
    { "F0 90..BF: U+10000, U+1F400, U+3FFFF", "\xF0\x90\x80\x80\xF0\x9F\x90\x80\xF0\xBF\xBF\xBF",
        u"\U00010000\U0001F400\U0003FFFF" },
    { "F1..F3: U+40000, U+FFFFF", "\xF1\x80\x80\x80\xF3\xBF\xBF\xBF", u"\U00040000\U000FFFFF" },
    { "F4 80..8F: U+100000, U+10FFFF", "\xF4\x80\x80\x80\xF4\x8F\xBF\xBF",
        u"\U00100000\U0010FFFF" },
    { "a name", "Jos\xC3\xA9 \xF0\x9F\x98\x80", u"Jos\u00E9 \U0001F600" },

    { "bytes that start nothing",
        "a\x80\xBF"
        "b\xF5\xF8\xFF",
        u"a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFD", holds::from_utf8 },
    { "overlong forms: C0, C1, E0 80..9F, F0 80..8F",
        "\xC0\x80\xC1\xBF\xE0\x80\x80\xE0\x9F\xBF\xF0\x8F\xBF\xBF", std::u16string(14, u'\uFFFD'),
        holds::from_utf8 },
    { "a surrogate and beyond U+10FFFF", "\xED\xA0\x80\xED\xBF\xBF\xF4\x90\x80\x80\xF5\x80\x80\x80",
        std::u16string(14, u'\uFFFD'), holds::from_utf8 },
    { "a lead byte before a byte that can't follow it",
        "\xF0\xC0\x80\x80\xF4\x7F"
        "\xC3z",
        u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\x7F\uFFFDz", holds::from_utf8 },
    { "a second byte just below and above 80..BF: C3 7F, C3 C0, E1 7F, EC C0",
        "\xC3\x7F\xC3\xC0z\xE1\x7F\xEC\xC0z", u"\uFFFD\x7F\uFFFD\uFFFDz\uFFFD\x7F\uFFFD\uFFFDz",
        holds::from_utf8 },
    { "and just outside A0..BF after E0, 80..9F after ED, 90..BF after F0",
        "\xE0\xC0z\xED\x7F\xF0\xC0z", u"\uFFFD\uFFFDz\uFFFD\x7F\uFFFD\uFFFDz", holds::from_utf8 },
    { "a third or fourth byte just below and above 80..BF",
        "\xE2\x82\x7F\xE2\x82\xC0z\xF0\x9F\x98\x7F\xF0\x9F\x98\xC0z",
        u"\uFFFD\x7F\uFFFD\uFFFDz\uFFFD\x7F\uFFFD\uFFFDz", holds::from_utf8 },
    { "a character broken off: one U+FFFD for its start, at the end too",
        "\xE2\x82"
        "A\xF0\x9F\x98",
        u"\uFFFDA\uFFFD", holds::from_utf8 },

    { "surrogates without their other half", "a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
        u"a\xD800z\xDFFF\xDC00\xDBFF", holds::from_utf16 },
    { "a high surrogate before a unit just outside the low ones: D800 DBFF, DBFF E000",
        "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEE\x80\x80", u"\xD800\xDBFF\xDBFF\uE000",
        holds::from_utf16 },
    { "a high surrogate before D7FF, and a pair after a lone high one",
        "\xEF\xBF\xBD\xED\x9F\xBF\xEF\xBF\xBD\xF0\x9F\x98\x80", u"\xDBFF\uD7FF\xD83D\xD83D\xDE00",
        holds::from_utf16 },
};

class ConsoleTextCase : public testing::TestWithParam<text_case> { };

TEST_P(ConsoleTextCase, ConvertsWhereverTheOutputIsCut)
{
    const text_case& row = GetParam();
    if (row.way != holds::from_utf16) {
        for (std::size_t cut = 0; cut <= row.bytes.size(); ++cut)
            EXPECT_EQ(console_form(row.bytes, cut), row.units) << "UTF-8 cut at " << cut;
    }
    if (row.way != holds::from_utf8) {
        EXPECT_EQ(typed_form(row.units), row.bytes) << "from UTF-16";
    }
}

INSTANTIATE_TEST_SUITE_P(ConsoleText, ConsoleTextCase, testing::ValuesIn(text_cases));

TEST(ConsoleText, LeavesACharacterCutOffByTheEndForTheNextBytes)
{
    char16_t units[8];
    const utf16_conversion cut = utf16_from_utf8("ab\xF0\x9F\x98", units, false);
    EXPECT_EQ(cut.bytes_read, 2U);
    EXPECT_EQ(cut.units_written, 2U);
    const utf16_conversion ended = utf16_from_utf8("ab\xF0\x9F\x98", units, true);
    EXPECT_EQ(ended.bytes_read, 5U);
    EXPECT_EQ(std::u16string(units, ended.units_written), u"ab\uFFFD");
}

TEST(ConsoleText, TakesWhatIsTypedAsUtf8)
{
    // A pair that a read cuts in two is converted once the second half is in:
    // only a high surrogate at the end waits, D800 to DBFF, not the units
    // beside that range.
    const struct {
        std::u16string_view read;
        std::size_t complete;
    } reads[] = {
        { u"", 0 },
        { u"ab\xD83D", 2 },
        { u"a\xD800", 1 },
        { u"a\xDBFF", 1 },
        { u"a\uD7FF", 2 },
        { u"a\xDC00", 2 },
        { u"a\xDFFF", 2 },
        { u"a\uE000", 2 },
        { u"ab\U0001F600", 4 },
    };
    for (const auto& [read, complete] : reads)
        EXPECT_EQ(complete_utf16_length(read), complete) << read.size() << " units";
    EXPECT_EQ(typed_form(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    // A view that ends in a high surrogate is not read past its end, even
    // where the low half stands right after it.
    const std::u16string pair = u"a\xD83D\xDE00";
    EXPECT_EQ(typed_form(std::u16string_view(pair).substr(0, 2)), "a\xEF\xBF\xBD");
}

TEST(ConsoleText, CtrlZAtTheStartOfALineEndsTheInput)
{
    EXPECT_TRUE(ends_console_input(u"\x1A\r\n", true));
    EXPECT_TRUE(ends_console_input(u"\x1A"
                                   "7\r\n",
        true));
    EXPECT_FALSE(ends_console_input(u"\x1A\r\n", false)); // the rest of a longer line
    EXPECT_FALSE(ends_console_input(u"7\x1A\r\n", true));
    EXPECT_FALSE(ends_console_input(u"\r\n", true));
    EXPECT_FALSE(ends_console_input(u"", true));
}

} // namespace
