// Standard input and output on Windows. Pipes and files carry the same
// bytes as on any other system, but for the line breaks, which go out as
// CR LF. A console carries text as UTF-16: what is typed is turned into
// UTF-8, and what is written into UTF-16, whatever the console's code page.

#include "standard_streams.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <windows.h>

#include "console_text.hpp"

namespace {

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// At most this much goes to one ReadFile, WriteFile or console call.
constexpr std::size_t most_at_once = std::size_t { 1 } << 30;

DWORD at_once(std::size_t size)
{
    return static_cast<DWORD>(std::min(size, most_at_once));
}

// Writes all of `units` to a console; false if the console fails.
bool write_to_console(HANDLE console, std::u16string_view units)
{
    while (!units.empty()) {
        DWORD written = 0;
        if (WriteConsoleW(console, units.data(), at_once(units.size()), &written, nullptr) == 0)
            return false;
        units.remove_prefix(written);
    }
    return true;
}

// Writes all of `bytes` to a file or pipe; the error, or ERROR_SUCCESS.
DWORD write_to_file(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        if (WriteFile(file, bytes.data(), at_once(bytes.size()), &written, nullptr) == 0)
            return GetLastError();
        if (written == 0)
            return ERROR_DISK_FULL; // a device that takes nothing is full
        bytes.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

// Says on standard error why the output could not be written, in the
// system's words, and ends the run with status 1.
[[noreturn]] void fail_writing(DWORD error)
{
    constexpr std::u16string_view prefix = u"personal-details: write error: ";
    char16_t line[512];
    std::copy(prefix.begin(), prefix.end(), line);
    char16_t* const reason = line + prefix.size();
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(reason), 400, nullptr);
    while (length > 0
        && (reason[length - 1] == u'\r' || reason[length - 1] == u'\n'
            || reason[length - 1] == u' '))
        --length; // the message's own line break
    if (length == 0) { // a code without a message: its number
        char digits[16] = "error ";
        const char* const end = std::to_chars(digits + 6, std::end(digits), error).ptr;
        length = static_cast<DWORD>(std::copy(std::cbegin(digits), end, reason) - reason);
    }
    reason[length++] = u'\r';
    reason[length++] = u'\n';
    const std::u16string_view text(line, prefix.size() + length);

    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (is_console(errors)) {
        (void)write_to_console(errors, text);
    } else {
        char bytes[3 * std::size(line)];
        (void)write_to_file(errors, { bytes, utf8_from_utf16(text, bytes) });
    }
    std::_Exit(EXIT_FAILURE);
}

// The output in its Windows form: each line break as CR LF.
template <typename Sink>
void with_crlf(std::string_view bytes, Sink sink)
{
    char text[8192];
    std::size_t used = 0;
    for (const char c : bytes) {
        if (used + 2 > sizeof text) {
            sink(std::string_view(text, used));
            used = 0;
        }
        if (c == '\n')
            text[used++] = '\r';
        text[used++] = c;
    }
    sink(std::string_view(text, used));
}

// The start of a character that the last write to the console cut off.
char console_carry[4];
std::size_t console_carried = 0;

void write_console_text(HANDLE console, std::string_view bytes, bool output_ends)
{
    char text[1024];
    char16_t units[sizeof text];
    while (!bytes.empty() || (output_ends && console_carried > 0)) {
        std::memcpy(text, console_carry, console_carried);
        const std::size_t taken = std::min(bytes.size(), sizeof text - console_carried);
        std::memcpy(text + console_carried, bytes.data(), taken);
        bytes.remove_prefix(taken);
        const std::size_t size = console_carried + taken;
        const utf16_conversion converted
            = utf16_from_utf8({ text, size }, units, output_ends && bytes.empty());
        console_carried = size - converted.bytes_read;
        std::memcpy(console_carry, text + converted.bytes_read, console_carried);
        if (!write_to_console(console, { units, converted.units_written }))
            fail_writing(GetLastError());
    }
}

// What has been typed at the console and not yet taken, in UTF-8: at most
// a read's worth of units, three bytes each.
constexpr std::size_t console_read_units = 1024;
char typed[3 * console_read_units];
std::size_t typed_next = 0;
std::size_t typed_end = 0;
char16_t held_half = 0; // the first half of a pair that a read cut in two
bool at_line_start = true;
bool console_ended = false;

// Reads a line, or as much of it as fits, from the console.
bool read_console_line(HANDLE console)
{
    char16_t units[console_read_units];
    std::size_t count = 0;
    if (held_half != 0)
        units[count++] = std::exchange(held_half, 0);
    DWORD got = 0;
    if (ReadConsoleW(
            console, units + count, static_cast<DWORD>(std::size(units) - count), &got, nullptr)
            == 0
        || got == 0)
        return false;
    count += got;
    const std::u16string_view read(units, count);
    if (ends_console_input(read, at_line_start))
        return false;
    at_line_start = read.back() == u'\n';
    const std::size_t complete = complete_utf16_length(read);
    if (complete < count)
        held_half = read.back();
    typed_next = 0;
    typed_end = utf8_from_utf16(read.substr(0, complete), typed);
    return true;
}

std::size_t read_console(HANDLE console, std::span<char> into)
{
    while (typed_next == typed_end) {
        if (console_ended || !read_console_line(console)) {
            console_ended = true;
            return 0;
        }
    }
    const std::size_t size = std::min(into.size(), typed_end - typed_next);
    std::memcpy(into.data(), typed + typed_next, size);
    typed_next += size;
    return size;
}

} // namespace

std::size_t read_standard_input(std::span<char> into)
{
    flush_output();
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in))
        return read_console(in, into);
    DWORD got = 0;
    if (ReadFile(in, into.data(), at_once(into.size()), &got, nullptr) == 0)
        return 0; // the writer has gone, or there is no input to read
    return got;
}

void write_standard_output(std::string_view bytes)
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (is_console(out)) {
        with_crlf(bytes, [out](std::string_view text) { write_console_text(out, text, false); });
    } else {
        with_crlf(bytes, [out](std::string_view text) {
            const DWORD error = write_to_file(out, text);
            if (error != ERROR_SUCCESS)
                fail_writing(error);
        });
    }
}

void end_standard_output()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (console_carried > 0 && is_console(out))
        write_console_text(out, {}, true);
}
