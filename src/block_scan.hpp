// Finding where a run of white space, digits, zeros or word bytes ends,
// a block of bytes at a time: 16 with SSE2, else 8 in a 64-bit word. The
// reading of answers uses `run_length`; the tests run every variant.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum class byte_class { white_space, digit, zero };

constexpr bool is_white_space(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r'); // the C locale's six
}

constexpr bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

template <byte_class kind>
constexpr bool is_member(char byte)
{
    const int c = static_cast<unsigned char>(byte);
    if constexpr (kind == byte_class::white_space)
        return is_white_space(c);
    else if constexpr (kind == byte_class::digit)
        return is_digit(c);
    else
        return c == '0';
}

// Eight bytes in a 64-bit word, loaded in the given byte order: the first
// byte is the lowest in a little-endian word and the highest in a big-endian
// one. The native order is what the program uses; the other one is there so
// that both can be tested on any machine.
template <std::endian order>
struct word_scan {
    static constexpr std::size_t block_size = 8;

    static constexpr std::uint64_t each_byte(unsigned value)
    {
        return 0x0101010101010101U * value;
    }

    static constexpr std::uint64_t top_bits = each_byte(0x80);

    // Marks with their top bit the bytes of `word` from `low` to `high`, both
    // below 0x80. No sum carries into the next byte, so every mark is exact.
    static constexpr std::uint64_t bytes_between(std::uint64_t word, unsigned low, unsigned high)
    {
        const std::uint64_t seven_bits = word & ~top_bits;
        const std::uint64_t at_least_low = seven_bits + each_byte(0x80 - low);
        const std::uint64_t above_high = seven_bits + each_byte(0x7F - high);
        return at_least_low & ~above_high & ~word & top_bits;
    }

    template <byte_class kind>
    static constexpr std::uint64_t members_of(std::uint64_t word)
    {
        if constexpr (kind == byte_class::white_space)
            return bytes_between(word, '\t', '\r') | bytes_between(word, ' ', ' ');
        else if constexpr (kind == byte_class::digit)
            return bytes_between(word, '0', '9');
        else
            return bytes_between(word, '0', '0');
    }

    // Where a run of members (or, with `members` false, of non-members) that
    // starts the block ends in it: block_size if it fills the block.
    template <byte_class kind, bool members>
    static std::size_t run_in_block(const char* block)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, block, sizeof word);
        if constexpr (order != std::endian::native)
            word = __builtin_bswap64(word);
        const std::uint64_t marked = members_of<kind>(word);
        const std::uint64_t outside = (members ? ~marked : marked) & top_bits;
        if (outside == 0)
            return block_size;
        const int bit
            = order == std::endian::little ? std::countr_zero(outside) : std::countl_zero(outside);
        return static_cast<std::size_t>(bit) / 8;
    }
};

#if defined(__SSE2__)
struct sse2_scan {
    static constexpr std::size_t block_size = 16;

    // One bit for each byte of the block, set for the members of the class.
    // SSE2 compares only signed bytes, so a range of bytes is moved to the
    // bottom of the signed range first and compared with its top.
    template <byte_class kind>
    static unsigned members_of(const char* block)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        __m128i marked;
        if constexpr (kind == byte_class::white_space) {
            const __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
            const __m128i controls = _mm_cmplt_epi8( // '\t' to '\r' moved to -128 to -124
                _mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '\t')), _mm_set1_epi8(-128 + 5));
            marked = _mm_or_si128(blank, controls);
        } else if constexpr (kind == byte_class::digit) {
            marked = _mm_cmplt_epi8( // '0' to '9' moved to -128 to -119
                _mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-128 + 10));
        } else {
            marked = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('0'));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(marked));
    }

    template <byte_class kind, bool members>
    static std::size_t run_in_block(const char* block)
    {
        const unsigned marked = members_of<kind>(block);
        const unsigned outside = (members ? ~marked : marked) & 0xFFFFU;
        return outside == 0 ? block_size : static_cast<std::size_t>(std::countr_zero(outside));
    }
};
#endif

#if defined(__SSE2__) && !defined(BLOCK_SCAN_PORTABLE)
using native_scan = sse2_scan;
#else
using native_scan = word_scan<std::endian::native>;
#endif

// The length of the run at the start of `bytes` of members of the class
// (or, with `members` false, of bytes outside it): whole blocks first, then
// the bytes left over one by one.
template <byte_class kind, bool members, typename scan = native_scan>
std::size_t run_length(std::span<const char> bytes)
{
    std::size_t length = 0;
    for (; bytes.size() - length >= scan::block_size; length += scan::block_size) {
        const std::size_t run = scan::template run_in_block<kind, members>(bytes.data() + length);
        if (run < scan::block_size)
            return length + run;
    }
    while (length < bytes.size() && is_member<kind>(bytes[length]) == members)
        ++length;
    return length;
}
