/*
 * Converts text between UTF-16 and UTF-8, one code point at a time. Both directions decode a code
 * point, put U+FFFD in place of malformed input, and pass it to put_utf8 or put_utf16, which
 * return the advanced write position. Nothing is remembered between calls, so the caller must
 * carry a split character over itself, guided by complete_utf16_length or by the bytes_read that
 * utf16_from_utf8 returns. The output's room is not checked here.
 */
#include "console_text.hpp"

#include <cstdint>

namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char* put_utf8(char32_t code_point, char* into)
{
    const auto byte
        = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
    // U+20AC takes the three-byte branch: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
    if (code_point < 0x80) {
        *into++ = byte(code_point);
    } else if (code_point < 0x800) {
        *into++ = byte(0xC0 | (code_point >> 6));
        *into++ = byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        *into++ = byte(0xE0 | (code_point >> 12));
        *into++ = byte(0x80 | ((code_point >> 6) & 0x3F));
        *into++ = byte(0x80 | (code_point & 0x3F));
    } else {
        *into++ = byte(0xF0 | (code_point >> 18));
        *into++ = byte(0x80 | ((code_point >> 12) & 0x3F));
        *into++ = byte(0x80 | ((code_point >> 6) & 0x3F));
        *into++ = byte(0x80 | (code_point & 0x3F));
    }
    return into;
}

char16_t* put_utf16(char32_t code_point, char16_t* into)
{
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    if (code_point < 0x10000) {
        *into++ = static_cast<char16_t>(code_point);
    } else {
        *into++ = static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
        *into++ = static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    }
    return into;
}

// The bytes that may follow a lead byte as its first continuation: the
// ranges that rule out overlong forms, surrogates and code points beyond
// U+10FFFF. Other continuations are 0x80 to 0xBF.
struct second_byte_range {
    unsigned char low;
    unsigned char high;
};

second_byte_range second_byte_after(unsigned char lead)
{
    switch (lead) {
    case 0xE0:
        return { 0xA0, 0xBF };
    case 0xED:
        return { 0x80, 0x9F };
    case 0xF0:
        return { 0x90, 0xBF };
    case 0xF4:
        return { 0x80, 0x8F };
    default:
        return { 0x80, 0xBF };
    }
}

// The bytes of the character that `lead` begins, or 0 if it begins none.
std::size_t character_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::size_t complete_utf16_length(std::u16string_view text)
{
    return !text.empty() && is_high_surrogate(text.back()) ? text.size() - 1 : text.size();
}

std::size_t utf8_from_utf16(std::u16string_view text, char* into)
{
    char* const start = into;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code_point = text[i];
        if (is_high_surrogate(code_point) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            // A pair makes four bytes out of two units, so three bytes a unit remains enough room.
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (is_high_surrogate(code_point) || is_low_surrogate(code_point)) {
            code_point = replacement;
        }
        into = put_utf8(code_point, into);
    }
    return static_cast<std::size_t>(into - start);
}

utf16_conversion utf16_from_utf8(std::string_view text, char16_t* into, bool output_ends)
{
    char16_t* const start = into;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = character_length(lead);
        if (length == 0) {
            into = put_utf16(replacement, into);
            ++i;
            continue;
        }
        // The mask also keeps the zero bit that ends the length marker, which is harmless: 0xE2 &
        // 0x1F is 2.
        char32_t code_point = lead & (0xFFU >> length); // the bits of the lead byte that count
        std::size_t taken = 1;
        for (; taken < length && i + taken < text.size(); ++taken) {
            const auto byte = static_cast<unsigned char>(text[i + taken]);
            const second_byte_range range
                = taken == 1 ? second_byte_after(lead) : second_byte_range { 0x80, 0xBF };
            // The byte that does not fit is not consumed, so the next round takes it as a lead
            // byte: E2 41 becomes U+FFFD and then 'A'.
            if (byte < range.low || byte > range.high)
                break;
            code_point = (code_point << 6) | (byte & 0x3F);
        }
        if (taken == length) {
            into = put_utf16(code_point, into);
        } else if (i + taken == text.size() && !output_ends) {
            break; // the rest of the character may come next
        } else {
            into = put_utf16(replacement, into);
        }
        // At least the lead byte is taken, so the loop moves forward even on malformed input.
        i += taken;
    }
    return { i, static_cast<std::size_t>(into - start) };
}

bool ends_console_input(std::u16string_view read, bool at_line_start)
{
    return at_line_start && !read.empty() && read.front() == u'\x1A';
}
