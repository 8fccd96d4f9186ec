// Runs the whole dialogue and report on the fuzzer's bytes, handed to the
// reading code in pieces whose sizes the fuzzer chooses too, and checks what
// must hold for any input.
//
// The first byte says how many of the next bytes (up to seven) are piece
// sizes, used in turn; the rest is the input.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "answer_reader.hpp"
#include "details_report.hpp"
#include "entry_dialogue.hpp"
#include "personal_record.hpp"
#include "standard_streams.hpp"

namespace {

std::string_view pending;
std::span<const std::uint8_t> piece_sizes; // each one less, used in turn; none: all at once
std::size_t pieces_handed = 0;
std::string output;

std::size_t hand_out(std::span<char> into)
{
    std::size_t size = pending.size();
    if (!piece_sizes.empty())
        size = piece_sizes[pieces_handed++ % piece_sizes.size()] + std::size_t { 1 };
    size = std::min({ size, into.size(), pending.size() });
    std::memcpy(into.data(), pending.data(), size);
    pending.remove_prefix(size);
    return size;
}

void capture(std::string_view bytes)
{
    output.append(bytes);
}

std::string run_dialogue(std::string_view input, std::span<const std::uint8_t> sizes)
{
    no = 0;
    std::memset(name, 0, sizeof name);
    Age = 0;
    High = 0;
    Weight = 0;
    pending = input;
    piece_sizes = sizes;
    pieces_handed = 0;
    output.clear();
    read_answers_from(hand_out);
    send_output_to(capture);
    enter_personal_details();
    write_details_report();
    flush_output();
    return output;
}

[[noreturn]] void fail(const char* what, const std::string& shown)
{
    (void)std::fprintf(stderr, "%s in output:\n%s\n", what, shown.c_str());
    std::abort();
}

// Reads the fixed texts and the values of the output in turn.
struct output_reader {
    const std::string& text;
    std::size_t at = 0;

    void expect(std::string_view literal)
    {
        if (text.compare(at, literal.size(), literal) != 0)
            fail("a fixed text is missing", text);
        at += literal.size();
    }

    std::string_view value_before(char end)
    {
        const std::size_t stop = text.find(end, at);
        if (stop == std::string::npos)
            fail("a value is not ended", text);
        const std::string_view value(text.data() + at, stop - at);
        at = stop;
        return value;
    }
};

bool is_integer(std::string_view text)
{
    if (text.starts_with('-'))
        text.remove_prefix(1);
    return !text.empty() && text.size() <= 10
        && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// -?[0-9]+\.[0-9]{6}, or inf, -inf, nan, -nan
bool is_decimal(std::string_view text)
{
    if (text == "inf" || text == "-inf" || text == "nan" || text == "-nan")
        return true;
    if (text.starts_with('-'))
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    return point != std::string_view::npos && point > 0 && text.size() - point == 7
        && text.find_first_not_of("0123456789.") == std::string_view::npos
        && text.find('.', point + 1) == std::string_view::npos;
}

// Whether the last lead byte among the last three announces more bytes than
// follow it.
bool ends_in_split_character(std::string_view text)
{
    const auto ones = [](char byte) { return std::countl_one(static_cast<unsigned char>(byte)); };
    const std::string_view last_three
        = text.substr(text.size() - std::min<std::size_t>(3, text.size()));
    const auto lead = std::find_if(last_three.rbegin(), last_three.rend(),
        [&](char byte) { return ones(byte) >= 2 && ones(byte) <= 4; });
    return lead != last_three.rend() && ones(*lead) > (lead - last_three.rbegin()) + 1;
}

// A name that ends in a split character must have been typed so: the cut
// never splits one, so somewhere in the input the name is followed by the
// end or by a byte that can't continue a character (anything but 10xxxxxx).
bool typed_split(std::string_view name, std::string_view input)
{
    for (std::size_t at = input.find(name); at != std::string_view::npos;
         at = input.find(name, at + 1)) {
        const std::size_t after = at + name.size();
        if (after == input.size() || (static_cast<unsigned char>(input[after]) & 0xC0U) != 0x80U)
            return true;
    }
    return false;
}

void check(const std::string& shown, std::string_view input)
{
    output_reader out { shown };
    out.expect("Input No. :\nInput Your Name :\nInput Your Age :\nInput Your High :"
               "\nInput Your Weight :----------Program By . ");
    const std::size_t name_at = out.at;
    const std::size_t welcome_at = shown.find("----------\n----------Welocome", name_at);
    const std::size_t no_at = shown.rfind(":  No: ", welcome_at);
    if (welcome_at == std::string::npos || no_at == std::string::npos || no_at < name_at)
        fail("no banner", shown);
    const std::string_view banner_name(shown.data() + name_at, no_at - name_at);
    const std::string_view banner_no(shown.data() + no_at + 7, welcome_at - no_at - 7);
    out.at = welcome_at;
    out.expect("----------\n----------Welocome everyone.--------------------\nYour No. ");
    const std::string_view number = out.value_before('\n');
    out.expect("\n:Your Name. ");
    const std::string_view shown_name = out.value_before('\n');
    out.expect("\n:Your Age. ");
    const std::string_view age = out.value_before('\n');
    out.expect("\n:Your High. ");
    const std::string_view height = out.value_before('\n');
    out.expect("\n:Your Weight. ");
    const std::string_view weight = out.value_before('\n');
    out.expect("\n:--------------------");
    if (out.at != shown.size())
        fail("output after the closing rule", shown);

    if (banner_no != number || !is_integer(number))
        fail("the number differs or is malformed", shown);
    if (banner_name != shown_name || shown_name.size() > 31
        || shown_name.find('\0') != std::string_view::npos)
        fail("the name differs or is too long", shown);
    if (ends_in_split_character(shown_name) && !typed_split(shown_name, input))
        fail("the name ends in a split character", shown);
    if (!is_integer(age) || !is_decimal(height) || !is_decimal(weight))
        fail("a detail is malformed", shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t size_count = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::span<const std::uint8_t> cuts { data + 1, size_count };
    const std::string_view input(
        reinterpret_cast<const char*>(data + 1 + size_count), size - 1 - size_count);
    constexpr std::uint8_t single_bytes[] = { 0 };

    const std::string whole = run_dialogue(input, {});
    check(whole, input);
    if (run_dialogue(input, cuts) != whole)
        fail("the fuzzer's pieces change the output", whole);
    if (run_dialogue(input, single_bytes) != whole)
        fail("single bytes change the output", whole);
    return 0;
}
