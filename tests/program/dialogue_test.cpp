// The dialogue as a program over pipes has it: each answer given only once
// its prompt has appeared.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "dialogue_script.hpp"
#include "expected_report.hpp"
#include "program_runner.hpp"

namespace {

#if defined(_WIN32)
constexpr bool input_kinds[] = { false }; // an anonymous pipe always blocks
#else
constexpr bool input_kinds[] = { false, true };
#endif

TEST(Dialogue, OverPipesEachPromptArrivesBeforeTheWait)
{
    // A non-blocking input has to be waited on too, not taken for ended.
    for (const bool nonblocking_input : input_kinds) {
        session run = start_over_pipes(nonblocking_input);
        answer_each_prompt(run);
        EXPECT_EQ(finish(run), 0);
        EXPECT_EQ(run.seen,
            as_written("Input No. :\nInput Your Name :\nInput Your Age :\nInput Your High :"
                       "\nInput Your Weight :"
                + worked_example_report))
            << (nonblocking_input ? "non-blocking input" : "");
    }
}

TEST(Dialogue, OverPipesAnInputClosedAtAPromptEndsTheWaiting)
{
    for (const bool nonblocking_input : input_kinds) {
        session run = start_over_pipes(nonblocking_input);
        ASSERT_TRUE(wait_for(run, "Input No. :"));
        type(run, "7\n");
        ASSERT_TRUE(wait_for(run, "Input Your Name :"));
        end_input(run);
        EXPECT_EQ(finish(run), 0);
        EXPECT_EQ(run.seen, expected_report("7", "", "0", "0.000000", "0.000000"))
            << (nonblocking_input ? "non-blocking input" : "");
    }
}

// An answer whose end comes in a later write than its start, at every
// prompt: the program waits for the rest, and the next prompt comes once it
// is in, however far ahead the read had to look.
struct pieces_case {
    std::size_t prompt; // the answer that comes in two writes
    std::string first;
    std::string rest;
    const char* number;
    std::string name;
    const char* age;
    const char* height;
    const char* weight;
};

const std::string long_name(40, 'a');

const pieces_case pieces_cases[] = {
    { 0, "7", "\n", "7", "Ann", "20", "170.000000", "60.000000" },
    { 0, "-", "7\n", "-7", "Ann", "20", "170.000000", "60.000000" },
    { 0, "00", "12\n", "12", "Ann", "20", "170.000000", "60.000000" },
    { 1, "Ann", "\n", "7", "Ann", "20", "170.000000", "60.000000" },
    { 1, long_name, "\n", "7", std::string(31, 'a'), "20", "170.000000", "60.000000" },
    { 1, std::string(30, 'a') + "\xC3", "\xA9\n", "7", std::string(30, 'a'), "20", "170.000000",
        "60.000000" },
    { 2, "2", "0\n", "7", "Ann", "20", "170.000000", "60.000000" },
    { 3, "17", "0\n", "7", "Ann", "20", "170.000000", "60.000000" },
    { 3, "170.", "5\n", "7", "Ann", "20", "170.500000", "60.000000" },
    { 3, "1.7e", "2\n", "7", "Ann", "20", "170.000000", "60.000000" },
    { 3, "1.7e+", "2\n", "7", "Ann", "20", "170.000000", "60.000000" },
    { 3, "-", ".5\n", "7", "Ann", "20", "-0.500000", "60.000000" },
    { 3, "in", "f\n", "7", "Ann", "20", "inf", "60.000000" },
    { 3, "inf", "\n", "7", "Ann", "20", "inf", "60.000000" },
    { 3, "infin", "ity\n", "7", "Ann", "20", "inf", "60.000000" },
    { 3, "na", "n\n", "7", "Ann", "20", "nan", "60.000000" },
    { 4, "6", "0\n", "7", "Ann", "20", "170.000000", "60.000000" },
    { 4, "-in", "finity\n", "7", "Ann", "20", "170.000000", "-inf" },
    { 4, "n", "an", "7", "Ann", "20", "170.000000", "nan" }, // complete without a delimiter
};

TEST(Dialogue, AnAnswerInPiecesIsTakenWholeAtEveryPrompt)
{
    for (const pieces_case& row : pieces_cases) {
        const std::string label
            = "at prompt " + std::to_string(row.prompt + 1) + ": " + row.first + "|" + row.rest;
        session run = start_over_pipes();
        for (std::size_t i = 0; i < std::size(prompts); ++i) {
            ASSERT_TRUE(wait_for(run, prompts[i])) << label << ": no prompt " << i + 1;
            if (i != row.prompt) {
                type(run, answers[i]);
                continue;
            }
            type(run, row.first);
            // Long enough for the program to read the first piece alone.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            type(run, row.rest);
        }
        EXPECT_EQ(finish(run), 0) << label;
        EXPECT_EQ(run.seen, expected_report(row.number, row.name, row.age, row.height, row.weight))
            << label;
    }
}

#if !defined(_WIN32)
// A non-blocking input that has nothing yet is waited on by poll, not read
// again and again: a wait of two seconds at a prompt costs the program no
// more than the rest of its run. The bound is generous, for emulators and
// Node, which take a good part of it to start; spinning would take it all.
TEST(Dialogue, WaitingForAnAnswerTakesNoProcessorTime)
{
    session run = start_over_pipes(true);
    ASSERT_TRUE(wait_for(run, prompts[0]));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    type(run, "7 Ann 20 170 60");
    end_input(run);
    EXPECT_EQ(finish(run), 0);
    EXPECT_EQ(run.seen, expected_report("7", "Ann", "20", "170.000000", "60.000000"));
    EXPECT_LT(run.processor_seconds, 1.0);
    EXPECT_GE(run.processor_seconds, 0.0);
}

// Each way the program can wait: for input from a pipe or a terminal, each
// blocking or not, and for room in a full output pipe that doesn't block.
enum class waiting_on { pipe, nonblocking_pipe, terminal, nonblocking_terminal, full_output };

struct waiting_case {
    const char* label;
    waiting_on way;
};

void PrintTo(const waiting_case& row, std::ostream* out)
{
    *out << row.label;
}

// Whether the program comes to a second in which it takes less than a
// tenth of a second of the processor and sleeps fewer than 20 times, within
// the patience. A program that has started and waits does both. One that
// polls again and again does neither, unless a loaded machine gives it less
// than a tenth of a core throughout; one that polls with a timeout of less
// than 50 ms sleeps more often.
bool comes_to_rest(const session& run)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (program_usage before = usage_so_far(run); std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const program_usage after = usage_so_far(run);
        if (after.processor_seconds - before.processor_seconds < 0.1 && after.sleeps >= 0
            && after.sleeps - before.sleeps < 20)
            return true;
        before = after;
    }
    return false;
}

class Waiting : public testing::TestWithParam<waiting_case> { };

TEST_P(Waiting, TakesNoProcessorTime)
{
    const waiting_on way = GetParam().way;
    session run = way == waiting_on::full_output ? start_with_full_output()
        : way == waiting_on::terminal || way == waiting_on::nonblocking_terminal
        ? start_on_terminal(false, way == waiting_on::nonblocking_terminal)
        : start_over_pipes(way == waiting_on::nonblocking_pipe);
    if (way != waiting_on::full_output) {
        ASSERT_TRUE(wait_for(run, prompts[0]));
    }
    EXPECT_TRUE(comes_to_rest(run));
    type(run, "7 Ann 20 170 60\n");
    EXPECT_EQ(finish(run), 0);
    // After the filler of a full output, and with a terminal's CR LF as LF.
    std::string seen = run.seen.substr(run.seen.find_first_not_of('#'));
    for (std::size_t at; (at = seen.find("\r\n")) != std::string::npos;)
        seen.erase(at, 1);
    EXPECT_TRUE(seen.ends_with(worked_example_report)) << run.seen;
}

INSTANTIATE_TEST_SUITE_P(Dialogue, Waiting,
    testing::Values(waiting_case { "a_pipe", waiting_on::pipe },
        waiting_case { "a_nonblocking_pipe", waiting_on::nonblocking_pipe },
        waiting_case { "a_terminal", waiting_on::terminal },
        waiting_case { "a_nonblocking_terminal", waiting_on::nonblocking_terminal },
        waiting_case { "a_full_nonblocking_output", waiting_on::full_output }),
    [](const testing::TestParamInfo<waiting_case>& test) { return test.param.label; });
#endif

} // namespace
