// The dialogue as a program over pipes has it: each answer given only once
// its prompt has appeared.

#include <gtest/gtest.h>

#include <string>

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

} // namespace
