#include "answer_reader.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "block_scan.hpp"
#include "standard_streams.hpp"

namespace {

// The input buffer: large, so that a long answer costs few reads.
constexpr std::size_t buffer_size = answer_buffer_size;
char buffer[buffer_size];
std::size_t next = 0; // the first unread byte
std::size_t filled = 0; // the end of what has been read
bool input_ended = false;
byte_source source = read_standard_input;

constexpr int end_of_input = -1;

// Makes `count` unread bytes available, unless the input ends first, and
// returns how many there are. A read only ever looks a few bytes ahead, so
// moving the unread rest to the front costs next to nothing.
std::size_t fill(std::size_t count)
{
    while (filled - next < count && !input_ended) {
        std::memmove(buffer, buffer + next, filled - next);
        filled -= next;
        next = 0;
        const std::size_t got = source({ buffer + filled, buffer_size - filled });
        input_ended = got == 0;
        filled += got;
    }
    return filled - next;
}

// The byte `ahead` places past the read position, or end_of_input.
int peek(std::size_t ahead = 0)
{
    return fill(ahead + 1) > ahead ? static_cast<unsigned char>(buffer[next + ahead])
                                   : end_of_input;
}

bool is_sign(int c)
{
    return c == '+' || c == '-';
}

int lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Consumes the run of members (or non-members) at the read position,
// however long it is, and returns its length.
template <byte_class kind, bool members = true>
std::uint64_t skip_run()
{
    std::uint64_t length = 0;
    for (;;) {
        const std::size_t run = run_length<kind, members>({ buffer + next, filled - next });
        next += run;
        length += run;
        if (next < filled || fill(1) == 0)
            return length;
    }
}

void skip_white_space()
{
    skip_run<byte_class::white_space>();
}

// The value of the digits at the read position, all of which it consumes;
// `most` if it is more.
std::int64_t read_digits(std::int64_t most)
{
    skip_run<byte_class::zero>();
    std::int64_t value = 0;
    for (int c = peek(); is_digit(c); c = peek()) {
        if (value > (most - (c - '0')) / 10) {
            skip_run<byte_class::digit>();
            return most;
        }
        value = value * 10 + (c - '0');
        ++next;
    }
    return value;
}

// A decimal's power of ten is the sum of its exponent and of up to three
// counts of its digits, any of which may run to billions. Each is taken up
// to 2^61, so that the sum stays within 64 bits: a count can only get there
// in 2 EiB of input, and an exponent there is far past any float either way.
constexpr std::int64_t power_cap = std::int64_t { 1 } << 61;

std::int64_t capped(std::uint64_t count)
{
    return static_cast<std::int64_t>(std::min<std::uint64_t>(count, power_cap));
}

// Whether `word`, in lower case, stands at `ahead` in any case.
bool spelled_at(std::size_t ahead, std::string_view word)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lower(peek(ahead + i)) != word[i])
            return false;
    }
    return true;
}

// An exponent counts only when digits follow the e and its sign.
std::int64_t read_exponent()
{
    if (lower(peek()) != 'e')
        return 0;
    const int sign = peek(1);
    const std::size_t sign_length = is_sign(sign) ? 1 : 0;
    if (!is_digit(peek(1 + sign_length)))
        return 0;
    next += 1 + sign_length;
    const std::int64_t value = read_digits(power_cap);
    return sign == '-' ? -value : value;
}

// A float's nearest value depends on the digits past the first 113
// significant ones only through whether they are all zeros: no halfway point
// between two floats has more. A 1 in their place settles the rounding just
// as they would, so a few kept digits stand for any number of them.
constexpr std::size_t digits_kept = 120;

// The digits, point and exponent of an unsigned decimal at the read
// position, which begins with a digit or a point and a digit.
float read_unsigned_decimal()
{
    constexpr std::int64_t far_out = 99'999; // past any float, either way
    char text[sizeof "0." - 1 + digits_kept + sizeof "1e-99999"] = "0."; // just the longest
    std::size_t kept = 0;
    bool dropped_nonzero = false;
    std::int64_t exponent = 0; // the value is 0.<kept digits> times ten to it

    const auto take_digits = [&](bool fraction) {
        if (kept == 0) {
            const std::uint64_t zeros = skip_run<byte_class::zero>();
            exponent -= fraction ? capped(zeros) : 0;
        }
        for (; kept < digits_kept && is_digit(peek()); ++kept, ++next) {
            text[2 + kept] = static_cast<char>(peek());
            exponent += fraction ? 0 : 1;
        }
        std::int64_t dropped = dropped_nonzero ? 0 : capped(skip_run<byte_class::zero>());
        if (is_digit(peek())) {
            dropped_nonzero = true;
            dropped += capped(skip_run<byte_class::digit>());
        }
        exponent += fraction ? 0 : dropped;
    };

    take_digits(false);
    if (peek() == '.') {
        ++next;
        take_digits(true);
    }
    exponent += read_exponent();
    if (kept == 0)
        return 0.0F;

    std::size_t length = 2 + kept;
    if (dropped_nonzero)
        text[length++] = '1';
    text[length++] = 'e';
    const auto end
        = std::to_chars(text + length, std::end(text) - 1, std::clamp(exponent, -far_out, far_out));
    *end.ptr = '\0';
    return std::strtof(text, nullptr);
}

// A cut word ends before its last character where that would be split: where
// the last lead byte among its last three bytes announces more bytes than
// the word holds from it on.
std::size_t whole_characters_length(std::span<const char> kept)
{
    for (std::size_t back = 1; back <= 3 && back <= kept.size(); ++back) {
        // A lead byte starts with a one for each byte of its character:
        // 110xxxxx, 1110xxxx or 11110xxx.
        const auto byte = static_cast<unsigned char>(kept[kept.size() - back]);
        const auto announced = static_cast<std::size_t>(std::countl_one(byte));
        if (announced >= 2 && announced <= 4)
            return announced > back ? kept.size() - back : kept.size();
    }
    return kept.size();
}

} // namespace

void read_answers_from(byte_source new_source)
{
    source = new_source;
    next = 0;
    filled = 0;
    input_ended = false;
}

void read_integer(std::int32_t& field)
{
    skip_white_space();
    const int sign = peek();
    const std::size_t sign_length = is_sign(sign) ? 1 : 0;
    if (!is_digit(peek(sign_length)))
        return;
    next += sign_length;
    const std::int64_t magnitude = read_digits(std::int64_t { 1 } << 31);
    field = static_cast<std::int32_t>(std::clamp<std::int64_t>(sign == '-' ? -magnitude : magnitude,
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void read_word(std::span<char, 32> field)
{
    skip_white_space();
    std::size_t length = 0;
    for (int c = peek(); length < field.size() - 1 && c != end_of_input && !is_white_space(c);
         c = peek()) {
        field[length++] = static_cast<char>(c);
        ++next;
    }
    if (length == 0)
        return;
    if (skip_run<byte_class::white_space, false>() > 0)
        length = whole_characters_length(field.first(length));
    field[length] = '\0';
}

void read_decimal(float& field)
{
    skip_white_space();
    const int sign = peek();
    const std::size_t sign_length = is_sign(sign) ? 1 : 0;
    float value = 0;
    if (is_digit(peek(sign_length))
        || (peek(sign_length) == '.' && is_digit(peek(sign_length + 1)))) {
        next += sign_length;
        value = read_unsigned_decimal();
    } else if (spelled_at(sign_length, "infinity")) {
        next += sign_length + 8;
        value = std::numeric_limits<float>::infinity();
    } else if (spelled_at(sign_length, "inf")) {
        next += sign_length + 3;
        value = std::numeric_limits<float>::infinity();
    } else if (spelled_at(sign_length, "nan")) {
        next += sign_length + 3;
        value = std::numeric_limits<float>::quiet_NaN();
    } else {
        return;
    }
    field = sign == '-' ? -value : value;
}
