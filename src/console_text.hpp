// Text at a Windows console: the console speaks UTF-16, the program UTF-8.
// Plain conversions, with no call to the system, so that any machine can
// test them.
#pragma once

#include <cstddef>
#include <string_view>

// How much of `text` can be converted now: all of it but a high surrogate
// at its end, whose other half comes with the next read.
std::size_t complete_utf16_length(std::u16string_view text);

// Writes the UTF-8 form of `text` into `into`, which has room for three
// bytes a unit, and returns how many bytes it wrote. A surrogate without
// its other half becomes U+FFFD.
std::size_t utf8_from_utf16(std::u16string_view text, char* into);

struct utf16_conversion {
    std::size_t bytes_read;
    std::size_t units_written;
};

// Writes the UTF-16 form of the UTF-8 `text` into `into`, which has room
// for one unit a byte. What is not UTF-8 becomes U+FFFD, one for each
// longest start of a character that can't be completed, or for a byte that
// starts none. A character that the end of `text` cuts off is left unread,
// for the bytes that follow to complete, unless the output ends there.
utf16_conversion utf16_from_utf8(std::string_view text, char16_t* into, bool output_ends);

// Whether a read from the console ends the input: one that begins a line
// with Ctrl-Z, as Ctrl-Z and Enter does.
bool ends_console_input(std::u16string_view read, bool at_line_start);
