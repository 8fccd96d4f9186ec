// Starts the program on POSIX systems with fork and exec, its standard
// input and output files, pipes or a pseudo-terminal of the test's.

#include "program_runner.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Taken before any run, so that no child has to.
const std::vector<std::string> program_command = tested_program_command();

// A write may take only part of what it is given, so the rest is offered again until nothing is
// left. On false, some of the bytes may already have gone.
bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A file that holds `bytes`, read from its start.
int file_holding(std::string_view bytes)
{
    FILE* file = std::tmpfile();
    // The duplicate keeps the temporary file alive once fclose has closed the stream's own
    // descriptor.
    const int fd = dup(fileno(file));
    (void)std::fclose(file);
    if (!write_all(fd, bytes))
        std::abort();
    // A child shares this offset with its parent, so without the rewind the program would start at
    // the end of its input and read nothing.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// Rewinds first, as the program's writes moved the offset it shares with the test, then closes
// `fd`: a file can be collected only once.
std::string contents(int fd)
{
    std::string text;
    char chunk[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

// In the child: becomes the program, with its arguments.
[[noreturn]] void exec_program(const std::vector<std::string>& arguments,
    std::size_t address_space = 0, std::size_t file_size = 0)
{
    // Limits set between fork and exec bind the program and not the test. Zero leaves the
    // inherited limit as it is.
    if (address_space != 0) {
        const rlimit limit { address_space, address_space };
        setrlimit(RLIMIT_AS, &limit);
    }
    if (file_size != 0) {
        const rlimit limit { file_size, file_size };
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    // The pointers go into strings that outlive the call, and the extra place is for the null that
    // ends the list.
    argv.reserve(program_command.size() + arguments.size() + 1);
    for (const std::string& word : program_command)
        argv.push_back(const_cast<char*>(word.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    (void)signal(SIGPIPE, SIG_DFL);
    (void)signal(SIGXFSZ, SIG_DFL);
    // Ignored signals stay ignored across exec, and run_program ignores SIGPIPE before it forks,
    // hence the return to the defaults first.
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit leaves alone the exit handlers and unflushed streams
    // copied from the test, and 127 is what a shell reports for a command not found.
    _exit(127);
}

void move_fd(int from, int to)
{
    // With both the same, dup2 would change nothing and the close would then shut the very
    // descriptor that is wanted.
    if (from != to) {
        dup2(from, to);
        close(from);
    }
}

// Waits for the child and reaps it, so a pid may be passed only once. An exit with 3 returns 3 and
// sets `ended_by` to 0; a death by SIGKILL returns -1 and sets it to 9.
int end_status(pid_t pid, int* ended_by = nullptr, double* processor_seconds = nullptr)
{
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    if (ended_by != nullptr)
        *ended_by = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // User and system time together: 1 s 700000 us and 0 s 500000 us give 1 + 1200000 / 1e6 = 2.2.
    if (processor_seconds != nullptr)
        *processor_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Output and errors go to files rather than pipes, so the program can write any amount while the
// test is still feeding it, and neither waits for the other.
program_run run_program(const run_setup& setup)
{
    const int output = file_holding("");
    const int errors = file_holding("");
    const bool through_pipe = setup.input_through_pipe();
    int feed[2] = { -1, -1 };
    if (through_pipe && pipe(feed) != 0)
        std::abort();
    int readerless[2] = { -1, -1 };
    if (setup.output_to_closed_pipe) {
        if (pipe(readerless) != 0)
            std::abort();
        // Closed before the fork, so that no process holds a reading end and already the program's
        // first write finds the pipe broken.
        close(readerless[0]);
    }
    (void)signal(SIGPIPE, SIG_IGN); // a program that stops reading early is no failure of ours

    const pid_t pid = fork();
    if (pid == 0) {
        if (setup.close_input)
            close(STDIN_FILENO);
        else if (through_pipe)
            move_fd(feed[0], STDIN_FILENO);
        else if (setup.input_path != nullptr)
            move_fd(open(setup.input_path, O_RDONLY), STDIN_FILENO);
        else
            move_fd(file_holding(setup.input), STDIN_FILENO);
        if (setup.close_output)
            close(STDOUT_FILENO);
        else if (setup.output_to_closed_pipe)
            move_fd(readerless[1], STDOUT_FILENO);
        else if (setup.output_path != nullptr)
            move_fd(open(setup.output_path, O_WRONLY), STDOUT_FILENO);
        else
            dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        // While the program held a writing end of its own input pipe, it would never see the end
        // of input.
        if (through_pipe)
            close(feed[1]);
        exec_program(setup.arguments, setup.address_space, setup.file_size);
    }

    // With the test's copy gone, feeding a program that has exited fails at once instead of
    // filling the pipe and blocking.
    if (through_pipe)
        close(feed[0]);
    if (setup.output_to_closed_pipe)
        close(readerless[1]);
    if (through_pipe) {
        feed_through_pipe(
            setup, [&feed](std::string_view bytes) { return write_all(feed[1], bytes); });
        // This is the end of input for the program; it must precede the wait below, or a program
        // that reads to the end would never exit.
        close(feed[1]);
    }
    program_run run;
    run.status = end_status(pid, &run.signal);
    run.output = contents(output);
    run.errors = contents(errors);
    return run;
}

namespace {

session start_on_pipes(bool nonblocking_input, bool full_output)
{
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0)
        std::abort();
    // The flag belongs to the open pipe end, so the program inherits it, while the test's writing
    // end stays blocking.
    if (nonblocking_input)
        fcntl(input[0], F_SETFL, O_NONBLOCK);
    // Non-blocking, so that a full pipe refuses the write instead of stopping the test. A block
    // can be refused while a few bytes still fit, hence the single bytes after it. The program
    // inherits the flag, and the filler comes first in what the test later reads.
    if (full_output) {
        fcntl(output[1], F_SETFL, O_NONBLOCK);
        const std::string filler(4096, '#');
        while (write(output[1], filler.data(), filler.size()) > 0) { }
        while (write(output[1], "#", 1) > 0) { } // to the last byte
    }
    session run;
    run.pid = fork();
    if (run.pid == 0) {
        close(input[1]);
        close(output[0]);
        move_fd(input[0], STDIN_FILENO);
        move_fd(output[1], STDOUT_FILENO);
        exec_program({});
    }
    close(input[0]);
    close(output[1]);
    run.to_program = input[1];
    run.from_program = output[0];
    return run;
}

} // namespace

session start_over_pipes(bool nonblocking_input)
{
    return start_on_pipes(nonblocking_input, false);
}

session start_with_full_output()
{
    return start_on_pipes(false, true);
}

// The child gets the terminal as its standard input, output and errors. The test has one
// descriptor for both directions, which finish and hang_up rely on.
session start_on_terminal(bool ignoring_hangups, bool nonblocking_input)
{
    session run;
    int terminal = -1;
    run.pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (run.pid == 0) {
        if (ignoring_hangups)
            (void)signal(SIGHUP, SIG_IGN); // as under nohup
        if (nonblocking_input) // standard output too: the same open terminal
            fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK);
        exec_program({});
    }
    run.to_program = terminal;
    run.from_program = terminal;
    return run;
}

program_usage usage_so_far(const session& run)
{
    // NaN and -1 remain where the system doesn't give the figure.
    program_usage usage { std::numeric_limits<double>::quiet_NaN(), -1 };
    clockid_t clock {};
    timespec taken {};
    if (clock_getcpuclockid(run.pid, &clock) == 0 && clock_gettime(clock, &taken) == 0)
        usage.processor_seconds
            = static_cast<double>(taken.tv_sec) + static_cast<double>(taken.tv_nsec) / 1e9;
    std::ifstream status("/proc/" + std::to_string(run.pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        constexpr std::string_view field = "voluntary_ctxt_switches:";
        // Matching at the start of the line passes over the nonvoluntary_ctxt_switches line, which
        // contains the same text.
        if (line.starts_with(field))
            usage.sleeps = std::stoll(line.substr(field.size()));
    }
    return usage;
}

// Appends at most one chunk to `seen`. False covers a passed deadline, the end of output and an
// error alike, so finish looks at the clock to tell a timeout.
bool read_more(session& run, std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watched { run.from_program, POLLIN, 0 };
    // A negative timeout would make poll wait without limit, so a passed deadline is caught before
    // the call.
    if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0)
        return false;
    char chunk[4096];
    const ssize_t got = read(run.from_program, chunk, sizeof chunk);
    if (got <= 0)
        return false; // a terminal whose program has gone says EIO
    run.seen.append(chunk, static_cast<std::size_t>(got));
    return true;
}

void type(session& run, std::string_view keys)
{
    if (write(run.to_program, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        std::abort();
}

// For sessions on pipes: on a terminal this would close the reading side too. The -1 tells finish
// not to close it again.
void end_input(session& run)
{
    close(run.to_program);
    run.to_program = -1;
}

// Drains the output before waiting, since a program stuck on a full pipe would never exit. The
// input stays open meanwhile, so a program that reads to the end needs end_input first.
int finish(session& run)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (read_more(run, deadline)) { }
    if (std::chrono::steady_clock::now() >= deadline)
        kill(run.pid, SIGKILL);
    if (run.to_program != run.from_program && run.to_program >= 0)
        close(run.to_program);
    close(run.from_program);
    return end_status(run.pid, nullptr, &run.processor_seconds);
}

// Closing the test's side of the terminal is the hangup. The child is reaped on both paths, so
// finish must not follow.
bool hang_up(session& run)
{
    close(run.from_program);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
