// Runs the built program as a user would: with input from a file, a pipe or
// a terminal, and its output captured.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/types.h>
#endif

struct program_run {
    std::string output;
    std::string errors;
    int status = -1; // the exit status, or -1 when a signal ended the run
    int signal = 0; // the signal that ended it, if one did (never on Windows)
};

struct run_setup {
    std::string input {}; // standard input: these bytes, from a file
    const char* input_path = nullptr; // or this file or directory
    bool close_input = false; // or no standard input at all
    bool input_byte_by_byte = false; // or the bytes through a pipe, one write each
    // or, through a pipe, `input`, then `filler` over and over for
    // filler_size bytes, then `tail`
    std::string filler {};
    std::size_t filler_size = 0;
    std::string tail {};
    const char* output_path = nullptr; // standard output to this file, not captured
    bool output_to_closed_pipe = false; // or a pipe whose reader has gone
    bool close_output = false; // or no standard output at all
    std::vector<std::string> arguments {};
    // a limit on the program's address space, in bytes (not on Windows)
    std::size_t address_space = 0;
    // a limit on the size of a file that the program writes, in bytes (not
    // on Windows)
    std::size_t file_size = 0;

    bool input_through_pipe() const
    {
        return input_byte_by_byte || filler_size > 0;
    }
};

// Hands a run its input through a pipe, as `setup` asks: a byte at a time,
// or the input, the filler and the tail, stopping once the program no
// longer reads. `write_all(bytes)` writes to the pipe, false if it can't.
template <typename Writer>
void feed_through_pipe(const run_setup& setup, Writer write_all)
{
    if (setup.input_byte_by_byte) {
        for (const char key : setup.input) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!write_all(std::string_view(&key, 1)))
                return;
        }
        return;
    }
    std::string chunk;
    while (chunk.size() < std::size_t { 1 } << 16)
        chunk += setup.filler;
    bool reading = write_all(std::string_view(setup.input));
    for (std::size_t left = setup.filler_size; reading && left > 0;) {
        const std::size_t size = std::min(left, chunk.size());
        reading = write_all(std::string_view(chunk.data(), size));
        left -= size;
    }
    if (reading)
        write_all(std::string_view(setup.tail));
}

// The program's command line, without arguments: the program built here,
// or the one that the environment variable TESTED_PROGRAM names (an
// absolute path), each with what runs it on this machine.
std::vector<std::string> tested_program_command();

// Runs the program to its end.
program_run run_program(const run_setup& setup);

// A run in progress whose input and output the test holds: over two pipes,
// or on a pseudo-terminal, with the test at the terminal's keyboard.
struct session {
#if defined(_WIN32)
    void* process = nullptr;
    void* to_program = nullptr;
    void* from_program = nullptr;
#else
    pid_t pid = -1;
    int to_program = -1;
    int from_program = -1;
#endif
    std::string seen; // all the output so far
    double processor_seconds = -1; // once it has ended: its user and system time (not on Windows)
};

session start_over_pipes(bool nonblocking_input = false); // non-blocking: not on Windows
session start_on_terminal(
    bool ignoring_hangups = false, bool nonblocking_input = false); // not on Windows
// Over pipes, its output a non-blocking pipe that the test has filled with
// '#' before the start, so that the first prompt has to wait for room. Not
// on Windows.
session start_with_full_output();

// What a running program has taken so far: user and system time, and how
// many times its main thread has gone to sleep (as Linux counts them in
// /proc), which a wait does once and a poll with a timeout once each time.
// NaN and -1 once it has ended. Not on Windows.
struct program_usage {
    double processor_seconds;
    long long sleeps;
};
program_usage usage_so_far(const session& run);

constexpr std::chrono::seconds patience { 10 };

// Reads what output is there, waiting until `deadline`; false at the end
// of the output or past the deadline.
bool read_more(session& run, std::chrono::steady_clock::time_point deadline);

// Reads output until what has been seen ends with `text`; false if it does
// not come within the patience.
inline bool wait_for(session& run, std::string_view text)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!std::string_view(run.seen).ends_with(text)) {
        if (!read_more(run, deadline))
            return false;
    }
    return true;
}

void type(session& run, std::string_view keys);

// Closes the program's input, as the end of a pipe's writer.
void end_input(session& run);

// Closes the terminal under the program; true if the run then ends within
// the patience (it is killed otherwise). Not on Windows.
bool hang_up(session& run);

// Reads the rest of the output; the exit status, or -1 when the run does not
// end within the patience (it is then killed) or a signal ends it.
int finish(session& run);
