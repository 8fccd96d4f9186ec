// The output buffer as its callers see it: what reaches the sink, in which
// pieces, for each sequence of writes and flushes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standard_streams.hpp"

namespace {

std::vector<std::string> sent;

void capture(std::string_view bytes)
{
    sent.emplace_back(bytes);
}

struct buffer_case {
    const char* label;
    std::vector<std::string> steps; // "+TEXT" writes TEXT, "|" flushes, "." finishes
    std::vector<std::string> sent;
};

// Texts around the buffer's 4096 bytes: most and rest are one more
// together.
const std::string full(4096, 'f');
const std::string most(4000, 'm');
const std::string rest(97, 'r');
const std::string longer(4097, 'l');

const buffer_case buffer_cases[] = {
    { "one byte, then a flush", { "+7", "|" }, { "7" } },
    { "a flush with nothing written", { "|" }, {} },
    { "an empty write, then a flush", { "+", "|" }, {} },
    { "a second flush sends nothing more", { "+ab", "|", "|" }, { "ab" } },
    { "writes between flushes go out together", { "+a", "+b", "|", "+c", "|" }, { "ab", "c" } },
    { "the end sends what is left", { "+a", "|", "+bc", "." }, { "a", "bc" } },
    { "the end with nothing left sends nothing", { "+a", "|", "." }, { "a" } },
    { "a text of the buffer's size", { "+" + full, "|" }, { full } },
    { "a byte more than a full buffer holds", { "+" + full, "+b", "|" }, { full, "b" } },
    { "a text that won't fit sends what waits first", { "+" + most, "+" + rest, "|" },
        { most, rest } },
    { "a text longer than the buffer goes out whole, in order", { "+a", "+" + longer, "+b", "." },
        { "a", longer, "b" } },
};

TEST(OutputBuffer, SendsWhatWasWrittenAtEachFlush)
{
    send_output_to(capture);
    for (const buffer_case& row : buffer_cases) {
        sent.clear();
        for (const std::string& step : row.steps) {
            if (step[0] == '+')
                write_output(std::string_view(step).substr(1));
            else if (step == "|")
                flush_output();
            else
                EXPECT_EQ(finish_output(), 0) << row.label;
        }
        EXPECT_EQ(sent, row.sent) << row.label;
    }
}

} // namespace
