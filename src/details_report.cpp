/*
 * Writes the record's fields as a labelled report, in a fixed order. Each print call hands its
 * pieces to the put overload for their type, and each overload ends in write_output.
 */
#include "details_report.hpp"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "fixed_notation.hpp"
#include "personal_record.hpp"
#include "standard_streams.hpp"

namespace {

void put(std::string_view text)
{
    write_output(text);
}

void put(std::int32_t number)
{
    // The longest value, -2147483648, has 11 characters and to_chars adds no NUL, so the
    // conversion can't run out of room.
    char text[12];
    const auto written = std::to_chars(std::begin(text), std::end(text), number);
    write_output({ text, written.ptr });
}

// As printf's %f shows it, inf and nan included.
void put(float number)
{
    char text[fixed_notation_size];
    write_output(fixed_notation(number, text));
}

// The comma fold calls put from left to right, so pieces come out in argument order.
template <typename... Pieces>
void print(const Pieces&... pieces)
{
    (put(pieces), ...);
}

} // namespace

void write_details_report()
{
    const std::string_view shown_name = name; // up to its NUL, as %s shows it

    print("----------Program By . ", shown_name, ":");
    print("  No: ", no);
    print("----------");
    print("\n----------Welocome everyone.----------");
    print("----------\n");
    print("Your No. ", no, "\n:");
    print("Your Name. ", shown_name, "\n:");
    print("Your Age. ", Age, "\n:");
    print("Your High. ", High, "\n:");
    print("Your Weight. ", Weight, "\n:");
    print("--------------------");
}
