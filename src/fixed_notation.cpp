#include "fixed_notation.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Writes `number` in decimal ending just before `end`, at least
// `least_digits` digits, and returns where the digits begin.
char* put_digits_before(char* end, std::uint64_t number, int least_digits = 1)
{
    for (int digits = 0; digits < least_digits || number != 0; ++digits) {
        *--end = static_cast<char>('0' + number % 10);
        number /= 10;
    }
    return end;
}

// A float of 2^23 or more is a whole number of up to 39 digits: its
// mantissa doubled `doublings` times, in limbs of nine decimal digits.
char* put_whole_number_before(char* end, std::uint32_t mantissa, int doublings)
{
    constexpr std::uint32_t limb_base = 1'000'000'000;
    std::uint32_t limbs[5] = { mantissa }; // least first; a mantissa is below 2^24
    std::size_t used = 1;
    for (int i = 0; i < doublings; ++i) {
        std::uint32_t carry = 0;
        for (std::size_t limb = 0; limb < used; ++limb) {
            const std::uint32_t twice = limbs[limb] * 2 + carry;
            carry = twice >= limb_base ? 1 : 0;
            limbs[limb] = twice - carry * limb_base;
        }
        if (carry != 0)
            limbs[used++] = carry;
    }
    for (std::size_t limb = 0; limb + 1 < used; ++limb)
        end = put_digits_before(end, limbs[limb], 9);
    return put_digits_before(end, limbs[used - 1]);
}

} // namespace

std::string_view fixed_notation(float value, std::span<char, fixed_notation_size> into)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;

    char* const end = into.data() + into.size();
    char* begin = nullptr;
    if (biased_exponent == 0xFF) {
        const std::string_view word = fraction != 0 ? "nan" : "inf";
        begin = std::copy_backward(word.begin(), word.end(), end);
    } else {
        // The value is mantissa * 2^power.
        const std::uint32_t mantissa = biased_exponent != 0 ? fraction | 0x800000 : fraction;
        const int power = static_cast<int>(biased_exponent != 0 ? biased_exponent : 1) - 150;
        if (power >= 0) {
            begin = put_whole_number_before(end - 7, mantissa, power);
            std::copy_n(".000000", 7, end - 7);
        } else {
            // Millionths: mantissa * 10^6 / 2^-power, which is below 2^44,
            // rounded to nearest, a tie to even.
            constexpr std::uint64_t million = 1'000'000;
            const std::uint64_t scaled = mantissa * million;
            const int shift = -power;
            std::uint64_t millionths = 0;
            if (shift < 64) {
                millionths = scaled >> shift;
                const std::uint64_t rest = scaled & ((std::uint64_t { 1 } << shift) - 1);
                const std::uint64_t half = std::uint64_t { 1 } << (shift - 1);
                if (rest > half || (rest == half && (millionths & 1) != 0))
                    ++millionths;
            } // else it is below half a millionth
            char* const point = put_digits_before(end, millionths % million, 6) - 1;
            *point = '.';
            begin = put_digits_before(point, millionths / million);
        }
    }
    if (negative)
        *--begin = '-';
    return { begin, static_cast<std::size_t>(end - begin) };
}
