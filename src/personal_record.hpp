// The personal record: the five details, in the order they are asked for.
// Static storage, all zero until the dialogue fills it in; the report only
// reads it.
#pragma once

#include <cstdint>

inline std::int32_t no;
inline char name[32]; // one word of at most 31 bytes and its NUL
inline std::int32_t Age;
inline float High;
inline float Weight;
