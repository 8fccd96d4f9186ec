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

TEST(ConsoleText, ShowsUtf8AsUtf16WhereverTheOutputIsCut)
{
    const struct {
        const char* label;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        { "ASCII", "Ann 7\r\n", u"Ann 7\r\n" },
        { "two, three and four bytes", "Jos\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
            u"Jos\u00E9 \u20AC \U0001F600" },
        { "a byte that starts nothing",
            "a\x80"
            "b\xFF",
            u"a\uFFFDb\uFFFD" },
        { "overlong forms", "\xC0\x80\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "a surrogate and beyond U+10FFFF", "\xED\xA0\x80\xF4\x90\x80\x80",
            u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "a character broken off: one U+FFFD for its start",
            "\xE2\x82"
            "A\xF0\x9F\x98",
            u"\uFFFDA\uFFFD" },
        { "the greatest code points", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\uFFFF\U0010FFFF" },
    };
    for (const auto& row : cases) {
        for (std::size_t cut = 0; cut <= row.bytes.size(); ++cut)
            EXPECT_EQ(console_form(row.bytes, cut), row.units) << row.label << ", cut at " << cut;
    }
}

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

std::string typed_form(std::u16string_view units)
{
    std::string bytes(3 * units.size(), '?');
    bytes.resize(utf8_from_utf16(units, bytes.data()));
    return bytes;
}

TEST(ConsoleText, TakesWhatIsTypedAsUtf8)
{
    EXPECT_EQ(typed_form(u"Jos\u00E9\r\n"), "Jos\xC3\xA9\r\n");
    EXPECT_EQ(typed_form(u"\u20AC\U0001F600"), "\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(typed_form(u"a\xD800z\xDC00"), "a\xEF\xBF\xBDz\xEF\xBF\xBD"); // halves alone

    // A pair that a read cuts in two is converted once the second half is in.
    const std::u16string read = u"ab\xD83D";
    EXPECT_EQ(complete_utf16_length(read), 2U);
    EXPECT_EQ(complete_utf16_length(u"ab\U0001F600"), 4U);
    EXPECT_EQ(typed_form(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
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
