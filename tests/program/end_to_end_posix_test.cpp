// The end-to-end cases that only POSIX systems have: an address-space
// limit, the errno of a failed write, SIGPIPE and SIGXFSZ; and how Node,
// which runs the .wasm, differs.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#if defined(__linux__)
#include <fcntl.h>
#endif

#include "expected_report.hpp"
#include "program_command.hpp"
#include "program_runner.hpp"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif

// 256 MiB through a pipe, under a 64 MiB limit on the address space: no
// answer is ever held whole.
TEST(Program, ReadsLargeInputInSmallMemory)
{
    if (under_address_sanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space";
    if (program_is_emulated)
        GTEST_SKIP() << "the emulator reserves far more address space";
    constexpr std::size_t size = std::size_t { 256 } << 20;
    const std::string example = expected_report("7", "Ann", "20", "170.000000", "60.000000");
    const struct {
        const char* label;
        run_setup setup;
        std::string output;
    } runs[] = {
        { "blank lines before the name",
            { .input = "7", .filler = " \t\r\n", .filler_size = size, .tail = "Ann 20 170 60" },
            example },
        { "an overlong name",
            { .input = "7 ", .filler = "a", .filler_size = size, .tail = " 20 170 60" },
            expected_report("7", std::string(31, 'a'), "20", "170.000000", "60.000000") },
        { "a long number", { .filler = "0", .filler_size = size, .tail = "7 Ann 20 170 60" },
            example },
        { "a long fraction",
            { .input = "7 Ann 20 170.", .filler = "0", .filler_size = size, .tail = "1 60" },
            example },
    };
    for (auto run : runs) {
        run.setup.address_space = std::size_t { 64 } << 20;
        const program_run result = run_program(run.setup);
        EXPECT_EQ(result.output, run.output) << run.label;
        EXPECT_EQ(result.errors, "") << run.label;
        EXPECT_EQ(result.status, 0) << run.label;
    }
}

#if defined(__linux__)
// A writer on another core wakes the program once a MiB, not once every
// 64 KiB: the pipe is wider by the time the first prompt is out.
TEST(Program, WidensAPipeOnItsInput)
{
    if (program_is_webassembly)
        GTEST_SKIP() << "WASI has no pipe sizes";
    session run = start_over_pipes();
    ASSERT_TRUE(wait_for(run, "Input No. :"));
    EXPECT_GE(fcntl(run.to_program, F_GETPIPE_SZ), 1 << 20);
    type(run, "7 Ann 20 170 60");
    end_input(run);
    EXPECT_EQ(finish(run), 0);
    EXPECT_EQ(run.seen, expected_report("7", "Ann", "20", "170.000000", "60.000000"));
}
#endif

TEST(Program, SaysSoWhenItsOutputCannotBeWritten)
{
    const program_run full = run_program({ .input = "7\nAnn\n", .output_path = "/dev/full" });
    EXPECT_EQ(full.errors, "personal-details: write error: No space left on device\n");
    EXPECT_EQ(full.status, 1);
}

TEST(Program, SaysSoWhenItHasNoOutput)
{
    if (program_is_webassembly)
        GTEST_SKIP()
            << "Node opens /dev/null for a closed standard output before the program starts";
    const program_run closed = run_program({ .input = "7\nAnn\n", .close_output = true });
    EXPECT_EQ(closed.errors, "personal-details: write error: Bad file descriptor\n");
    EXPECT_EQ(closed.status, 1);
}

// A write to a pipe whose reader has gone, or past the limit on a file's
// size, ends the program by the signal, with nothing said: under Node,
// which ignores both signals, the launcher raises them.
TEST(Program, LeavesAWriteThatCannotGoToItsSignal)
{
    const struct {
        const char* label;
        run_setup setup;
        int signal;
    } cases[] = {
        { "a pipe whose reader has gone", { .input = "7\n", .output_to_closed_pipe = true },
            SIGPIPE },
        { "a file at its size limit", { .input = "7\n", .file_size = 4 }, SIGXFSZ },
    };
    for (const auto& [label, setup, signal] : cases) {
        const program_run run = run_program(setup);
        EXPECT_EQ(run.signal, signal) << label;
        EXPECT_EQ(run.errors, "") << label;
    }
}

} // namespace
