// The dialogue as a person at a terminal has it: each answer typed only
// once its prompt has appeared, on a pseudo-terminal.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

#include "dialogue_script.hpp"
#include "expected_report.hpp"
#include "program_runner.hpp"

namespace {

// The terminal shows line breaks as CR LF.
std::string screen_text(std::string seen)
{
    // The search restarts from the beginning after each change, so CR CR LF first becomes CR LF
    // and then LF.
    for (std::size_t at; (at = seen.find("\r\n")) != std::string::npos;)
        seen.replace(at, 2, "\n");
    return seen;
}

TEST(Dialogue, OnATerminalShowsEachPromptAndAnEmptyLineBetweenThem)
{
    session run = start_on_terminal();
    answer_each_prompt(run);
    EXPECT_EQ(finish(run), 0);
    // The answers appear because the terminal echoes them. After "7" the first line break is the
    // echoed Enter, the second the program's own.
    EXPECT_EQ(screen_text(run.seen),
        "Input No. :7\n\nInput Your Name :Ann\n\nInput Your Age :20\n\nInput Your High :170\n\n"
        "Input Your Weight :60\n"
            + worked_example_report);
}

TEST(Dialogue, OnATerminalTheEndOfInputKeyEndsTheWaiting)
{
    session run = start_on_terminal();
    ASSERT_TRUE(wait_for(run, "Input No. :"));
    type(run, "7\n");
    ASSERT_TRUE(wait_for(run, "Input Your Name :"));
    // Control-D on an empty line makes the terminal report the end of input. Nothing more is
    // typed, yet the remaining prompts must appear and the run must end by itself.
    type(run, "\x04");
    EXPECT_EQ(finish(run), 0);
    EXPECT_EQ(screen_text(run.seen),
        "Input No. :7\n\nInput Your Name :\nInput Your Age :\nInput Your High :\n"
        "Input Your Weight :----------Program By . :  No: 7----------\n"
        "----------Welocome everyone.--------------------\n"
        "Your No. 7\n:Your Name. \n:Your Age. 0\n:Your High. 0.000000\n:Your Weight. 0.000000\n"
        ":--------------------");
}

TEST(Dialogue, StoppedAndContinuedAtAPromptStillReadsTheAnswer)
{
    session run = start_on_terminal();
    ASSERT_TRUE(wait_for(run, "Input No. :"));
    type(run, "7\n");
    ASSERT_TRUE(wait_for(run, "Input Your Name :"));
    kill(run.pid, SIGSTOP);
    int status = 0;
    // Waiting for the stop makes sure that it has happened before SIGCONT is sent. A stopped child
    // isn't reaped, so finish can still collect its status.
    ASSERT_EQ(waitpid(run.pid, &status, WUNTRACED), run.pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    kill(run.pid, SIGCONT);
    // From 1, as the first prompt was answered before the stop.
    for (std::size_t i = 1; i < std::size(prompts); ++i) {
        ASSERT_TRUE(wait_for(run, prompts[i])) << run.seen;
        type(run, answers[i]);
    }
    EXPECT_EQ(finish(run), 0);
    EXPECT_TRUE(screen_text(run.seen).ends_with("Input Your Weight :60\n" + worked_example_report))
        << run.seen;
}

TEST(Dialogue, ATerminalHungUpUnderItEndsTheRun)
{
    // By default SIGHUP itself ends the program. With the signal ignored, the program has to stop
    // on its own once the terminal is gone; hang_up returns false if it had to be killed.
    for (const bool ignoring_hangups : { false, true }) {
        session run = start_on_terminal(ignoring_hangups);
        ASSERT_TRUE(wait_for(run, "Input No. :"));
        EXPECT_TRUE(hang_up(run)) << (ignoring_hangups ? "ignoring hangups" : "");
    }
}

} // namespace
