// A float as C's printf("%f") shows it, with no help from the C library,
// whose digits differ from one platform to another.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The longest text: a sign, the 39 digits of the greatest float, a point
// and six decimals.
constexpr std::size_t fixed_notation_size = 47;

// `value` in fixed notation with six decimals, rounded to nearest, a tie to
// even; a minus sign whenever the sign bit is set; inf, -inf, nan and -nan.
// Written into `into`, which the returned text views.
std::string_view fixed_notation(float value, std::span<char, fixed_notation_size> into);
