// Reading one answer, as scanf's "%d", "%s" and "%f" read it: white space
// is skipped first, then the longest text that forms the value is taken.
// A read that finds no value stores nothing and consumes nothing but the
// white space; what it could not convert waits for the next read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The size of the input buffer: a value may straddle its end.
constexpr std::size_t answer_buffer_size = std::size_t { 128 } * 1024;

// Fills `into` with the next bytes of input and returns how many; 0 means
// that the input has ended.
using byte_source = std::size_t (*)(std::span<char> into);

// Reads from now on from `source` (standard input until this is called),
// forgetting whatever was read before.
void read_answers_from(byte_source source);

// An optional sign and decimal digits. Out of range, the value saturates.
void read_integer(std::int32_t& field);

// A word: the bytes up to the next white space. Past 31 bytes the word is
// cut, before a UTF-8 character that would not fit whole, and its rest is
// passed over.
void read_word(std::span<char, 32> field);

// A decimal number with optional fraction and exponent, or inf, infinity or
// nan in any case, each after an optional sign; stored as the nearest float.
void read_decimal(float& field);
