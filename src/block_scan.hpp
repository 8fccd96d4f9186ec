// Finding where a run of white space, digits, zeros or word bytes ends,
// a block of bytes at a time: 64 with SSE2 (or AVX2, where the processor
// has it) and with WebAssembly's SIMD, else 8 in a 64-bit word. The reading
// of answers uses `run_length`; the tests run every variant.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// AVX2 is chosen at run time, so that the program keeps its baseline
// processor. Not on Windows, where GCC can't align the stack for AVX's
// 32-byte spills.
#if defined(__x86_64__) && !defined(_WIN32) && !defined(BLOCK_SCAN_PORTABLE)                       \
    && !defined(BLOCK_SCAN_NO_AVX2)
#define BLOCK_SCAN_AVX2 1
#include <immintrin.h>
#endif

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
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

// The blocks first, then the bytes left over one by one: the length of
// the run at the start of `bytes` of members of the class (or, with
// `members` false, of bytes outside it). Always inlined, so that a variant
// compiled for more of the processor inlines its blocks into it.
template <typename scan, byte_class kind, bool members>
[[gnu::always_inline]] inline std::size_t blocks_then_bytes(std::span<const char> bytes)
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

// Where a run that starts a 64-byte block ends in it, from one bit a byte
// of the bytes that stop it: block_size if none does.
inline std::size_t first_stop(std::uint64_t stops)
{
    return stops == 0 ? 64 : static_cast<std::size_t>(std::countr_zero(stops));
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

    template <byte_class kind, bool members>
    static std::size_t run_length(std::span<const char> bytes)
    {
        return blocks_then_bytes<word_scan, kind, members>(bytes);
    }
};

#if defined(__SSE2__)
// Four 16-byte vectors a step. A block that is all members (or has none)
// is told by one mask; only the block where the run ends is looked at
// byte by byte.
struct sse2_scan {
    static constexpr std::size_t block_size = 64;

    // All ones in each byte of the vector that is a member of the class.
    // SSE2 compares only signed bytes, so a range of bytes is moved to the
    // bottom of the signed range first and compared with its top.
    template <byte_class kind>
    static __m128i members_of(__m128i bytes)
    {
        if constexpr (kind == byte_class::white_space) {
            const __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
            const __m128i controls = _mm_cmplt_epi8( // '\t' to '\r' moved to -128 to -124
                _mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '\t')), _mm_set1_epi8(-128 + 5));
            return _mm_or_si128(blank, controls);
        } else if constexpr (kind == byte_class::digit) {
            return _mm_cmplt_epi8( // '0' to '9' moved to -128 to -119
                _mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-128 + 10));
        } else {
            return _mm_cmpeq_epi8(bytes, _mm_set1_epi8('0'));
        }
    }

    static std::uint64_t mask(__m128i marked)
    {
        return static_cast<std::uint16_t>(_mm_movemask_epi8(marked));
    }

    template <byte_class kind, bool members>
    static std::size_t run_in_block(const char* block)
    {
        __m128i marked[4];
        for (std::size_t i = 0; i < 4; ++i)
            marked[i] = members_of<kind>(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)));
        if constexpr (members) {
            const __m128i all = _mm_and_si128(
                _mm_and_si128(marked[0], marked[1]), _mm_and_si128(marked[2], marked[3]));
            if (_mm_movemask_epi8(all) == 0xFFFF)
                return block_size;
        } else {
            const __m128i any = _mm_or_si128(
                _mm_or_si128(marked[0], marked[1]), _mm_or_si128(marked[2], marked[3]));
            if (_mm_movemask_epi8(any) == 0)
                return block_size;
        }
        const std::uint64_t found = mask(marked[0]) | mask(marked[1]) << 16 | mask(marked[2]) << 32
            | mask(marked[3]) << 48;
        return first_stop(members ? ~found : found);
    }

    template <byte_class kind, bool members>
    static std::size_t run_length(std::span<const char> bytes)
    {
        return blocks_then_bytes<sse2_scan, kind, members>(bytes);
    }
};
#endif

#if defined(BLOCK_SCAN_AVX2)
// Two 32-byte vectors a step. White space is found by one look-up: the
// byte that each low half-byte would stand for if the byte were white space
// (a space for 0, the controls for 9 to 13), compared with the byte itself.
// A byte with its top bit set looks up 0, which it never equals.
struct avx2_scan {
    static constexpr std::size_t block_size = 64;

    template <byte_class kind>
    [[gnu::target("avx2")]] static __m256i members_of(__m256i bytes)
    {
        if constexpr (kind == byte_class::white_space) {
            const __m256i white_space_by_low_half
                = _mm256_setr_epi8(' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0,
                    ' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0);
            return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(white_space_by_low_half, bytes), bytes);
        } else if constexpr (kind == byte_class::digit) {
            const __m256i above_zero = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
            return _mm256_cmpeq_epi8(_mm256_min_epu8(above_zero, _mm256_set1_epi8(9)), above_zero);
        } else {
            return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('0'));
        }
    }

    [[gnu::target("avx2")]] static std::uint64_t mask(__m256i marked)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(marked));
    }

    template <byte_class kind, bool members>
    [[gnu::target("avx2")]] static std::size_t run_in_block(const char* block)
    {
        const __m256i low
            = members_of<kind>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block)));
        const __m256i high
            = members_of<kind>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32)));
        if constexpr (members) {
            if (_mm256_movemask_epi8(_mm256_and_si256(low, high)) == -1)
                return block_size;
        } else {
            if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high)))
                return block_size;
        }
        const std::uint64_t found = mask(low) | mask(high) << 32;
        return first_stop(members ? ~found : found);
    }

    template <byte_class kind, bool members>
    [[gnu::target("avx2")]] static std::size_t run_length(std::span<const char> bytes)
    {
        return blocks_then_bytes<avx2_scan, kind, members>(bytes);
    }
};

// Whether this processor (and its system) runs AVX2: asked once, at start.
inline const bool processor_has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

#if defined(__wasm_simd128__)
// Four 16-byte vectors a step, as with SSE2. Each byte is turned into one
// that is zero exactly when it is a member of the class, by operations that
// V8 makes one instruction each on x86 (its swizzle takes three): a block
// is all members when the OR of the four has no byte set, and has none when
// their unsigned minimum has every byte set.
struct wasm_simd_scan {
    static constexpr std::size_t block_size = 64;

    template <byte_class kind>
    static v128_t zero_for_members(v128_t bytes)
    {
        if constexpr (kind == byte_class::white_space) {
            // A space, or '\t' to '\r': 0 to 4 above '\t', saturated to 0.
            const v128_t above_tab = wasm_i8x16_sub(bytes, wasm_i8x16_splat('\t'));
            return wasm_u8x16_min(wasm_v128_xor(bytes, wasm_i8x16_splat(' ')),
                wasm_u8x16_sub_sat(above_tab, wasm_i8x16_splat(4)));
        } else if constexpr (kind == byte_class::digit) {
            return wasm_u8x16_sub_sat(
                wasm_i8x16_sub(bytes, wasm_i8x16_splat('0')), wasm_i8x16_splat(9));
        } else {
            return wasm_v128_xor(bytes, wasm_i8x16_splat('0'));
        }
    }

    // One bit a byte of the members.
    static std::uint64_t members_mask(v128_t zero_for_members)
    {
        return static_cast<std::uint16_t>(
            wasm_i8x16_bitmask(wasm_i8x16_eq(zero_for_members, wasm_i8x16_splat(0))));
    }

    template <byte_class kind, bool members>
    static std::size_t run_in_block(const char* block)
    {
        v128_t zero[4];
        for (std::size_t i = 0; i < 4; ++i)
            zero[i] = zero_for_members<kind>(wasm_v128_load(block + 16 * i));
        if constexpr (members) {
            if (!wasm_v128_any_true(
                    wasm_v128_or(wasm_v128_or(zero[0], zero[1]), wasm_v128_or(zero[2], zero[3]))))
                return block_size;
        } else {
            if (wasm_i8x16_all_true(wasm_u8x16_min(
                    wasm_u8x16_min(zero[0], zero[1]), wasm_u8x16_min(zero[2], zero[3]))))
                return block_size;
        }
        const std::uint64_t found = members_mask(zero[0]) | members_mask(zero[1]) << 16
            | members_mask(zero[2]) << 32 | members_mask(zero[3]) << 48;
        return first_stop(members ? ~found : found);
    }

    template <byte_class kind, bool members>
    static std::size_t run_length(std::span<const char> bytes)
    {
        return blocks_then_bytes<wasm_simd_scan, kind, members>(bytes);
    }
};
#endif

#if defined(BLOCK_SCAN_PORTABLE)
using baseline_scan = word_scan<std::endian::native>;
#elif defined(__SSE2__)
using baseline_scan = sse2_scan;
#elif defined(__wasm_simd128__)
using baseline_scan = wasm_simd_scan;
#else
using baseline_scan = word_scan<std::endian::native>;
#endif

// The length of the run at the start of `bytes` of members of the class
// (or, with `members` false, of bytes outside it), by the best scan this
// processor has. Out of line: WebAssembly engines optimise a function only
// for its later calls, so a scan of one buffer after another is optimised
// from the second one on, where inlined into a read it never would be.
template <byte_class kind, bool members>
[[gnu::noinline]] std::size_t run_length(std::span<const char> bytes)
{
#if defined(BLOCK_SCAN_AVX2)
    if (processor_has_avx2)
        return avx2_scan::run_length<kind, members>(bytes);
#endif
    return baseline_scan::run_length<kind, members>(bytes);
}
