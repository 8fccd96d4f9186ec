// Starts the program on Windows with CreateProcess, its standard handles
// files and pipes of the test's.

#include "program_runner.hpp"

#include <cstdlib>
#include <windows.h>

namespace {

// Runs the program either once, with its input prepared and its output collected from temporary
// files, or as a session that the test talks to over two pipes. Both ways meet in start, which
// lets the child inherit every inheritable handle; these attributes make a handle so. The pipe
// ends that the test keeps are therefore made uninheritable beforehand, and its copies of the
// program's ends are closed once the process exists. Otherwise neither side would notice that the
// other had closed its end. Collected output is read only after the process has ended.
SECURITY_ATTRIBUTES inherited { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };

bool write_all(HANDLE handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        // A success that wrote nothing counts as a failure too, or the loop could go on forever.
        if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                == 0
            || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A temporary file that the program inherits, holding `bytes`, read from
// its start; it goes once the last handle to it is closed.
HANDLE file_holding(std::string_view bytes)
{
    char folder[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "pd", 0, path) == 0)
        std::abort();
    // GetTempFileNameA has already created the file to reserve its name, so the open must accept
    // an existing one.
    const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited, CREATE_ALWAYS,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE || !write_all(file, bytes))
        std::abort();
    // An inherited handle shares this position, so the program would otherwise begin at the end of
    // its input.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return file;
}

// Closes the handle as well, which lets the file be deleted, so it can be called only once for
// each file. A read that succeeds with zero bytes is the end of the file.
std::string contents(HANDLE file)
{
    std::string text;
    char chunk[4096];
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0 && got > 0)
        text.append(chunk, got);
    CloseHandle(file);
    return text;
}

// A pipe whose end `kept` stays with the test, the other going to the
// program.
struct pipe_ends {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

pipe_ends make_pipe(bool test_reads)
{
    pipe_ends ends;
    if (CreatePipe(&ends.read, &ends.write, &inherited, 0) == 0)
        std::abort();
    // CreatePipe makes both ends inheritable. If the program also got the writing end of its
    // input, it would never see that input end.
    SetHandleInformation(test_reads ? ends.read : ends.write, HANDLE_FLAG_INHERIT, 0);
    return ends;
}

// The command line that hands the program each argument as it is, by the
// rules that the C runtime takes it apart with.
std::string command_line(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = tested_program_command();
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        // Quoting every word keeps its spaces and lets an empty argument survive as a pair of
        // quotes.
        line += '"';
        std::size_t backslashes = 0;
        for (const char c : word) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are special only before a quote. One backslash and a quote in a word
            // become three backslashes and a quote, read back as the original two characters; in
            // a\b the single backslash stays single.
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

// A null handle leaves the program without that stream. The caller owns the returned process
// handle, which end_status closes.
HANDLE start(HANDLE input, HANDLE output, HANDLE errors, const std::vector<std::string>& arguments)
{
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process {};
    // CreateProcessA takes the command line as a writable buffer, so it needs a string of its own.
    std::string line = command_line(arguments);
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
            nullptr, &startup, &process)
        == 0)
        std::abort();
    CloseHandle(process.hThread);
    return process.hProcess;
}

int end_status(HANDLE process)
{
    // Asked before the process has ended, GetExitCodeProcess would give the code for a running
    // process.
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

void close_if_open(HANDLE handle)
{
    if (handle != nullptr)
        CloseHandle(handle);
}

} // namespace

program_run run_program(const run_setup& setup)
{
    const HANDLE output = file_holding("");
    const HANDLE errors = file_holding("");
    const bool through_pipe = setup.input_through_pipe();
    pipe_ends feed;
    HANDLE input = nullptr; // none, unless one of these
    // The pipe comes first, then the path, and only then does `close_input` count; when it is set,
    // `input` stays null.
    if (through_pipe) {
        feed = make_pipe(false);
        input = feed.read;
    } else if (setup.input_path != nullptr) {
        // Backup semantics open a directory too, as an unreadable input.
        input = CreateFileA(setup.input_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
            &inherited, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    } else if (!setup.close_input) {
        input = file_holding(setup.input);
    }
    // Stays equal to `output` unless replaced below. The comparison after the start relies on
    // that, since `output` must remain open until contents reads it.
    HANDLE program_output = output;
    if (setup.close_output) {
        program_output = nullptr;
    } else if (setup.output_to_closed_pipe) {
        const pipe_ends readerless = make_pipe(true);
        CloseHandle(readerless.read);
        program_output = readerless.write;
    } else if (setup.output_path != nullptr) {
        program_output = CreateFileA(setup.output_path, GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    }

    const HANDLE process = start(input, program_output, errors, setup.arguments);
    // Were the test to keep the reading end of the feed, writing to a program that has exited
    // could block instead of failing.
    if (input != nullptr)
        CloseHandle(input);
    if (program_output != output)
        close_if_open(program_output);

    if (through_pipe) {
        feed_through_pipe(
            setup, [&feed](std::string_view bytes) { return write_all(feed.write, bytes); });
        // Ends the program's input, and so has to come before the wait in end_status.
        CloseHandle(feed.write);
    }
    program_run run;
    run.status = end_status(process);
    run.output = contents(output);
    run.errors = contents(errors);
    return run;
}

// The errors go wherever the test's own do, and the parameter has no effect here.
session start_over_pipes(bool /*nonblocking_input*/)
{
    const pipe_ends input = make_pipe(false);
    const pipe_ends output = make_pipe(true);
    session run;
    run.process = start(input.read, output.write, GetStdHandle(STD_ERROR_HANDLE), {});
    CloseHandle(input.read);
    CloseHandle(output.write);
    run.to_program = input.write;
    run.from_program = output.read;
    return run;
}

bool read_more(session& run, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        DWORD waiting = 0;
        // A plain read would block with no regard to the deadline, so the pipe is peeked at every
        // millisecond. Bytes already waiting are taken even when the deadline has passed.
        if (PeekNamedPipe(run.from_program, nullptr, 0, nullptr, &waiting, nullptr) == 0)
            return false; // the program has gone
        if (waiting > 0)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Sleep(1);
    }
    char chunk[4096];
    DWORD got = 0;
    if (ReadFile(run.from_program, chunk, sizeof chunk, &got, nullptr) == 0 || got == 0)
        return false;
    run.seen.append(chunk, got);
    return true;
}

void type(session& run, std::string_view keys)
{
    if (!write_all(run.to_program, keys))
        std::abort();
}

void end_input(session& run)
{
    CloseHandle(run.to_program);
    // Null tells finish that the handle is already closed.
    run.to_program = nullptr;
}

// Drains the output first, so that a full pipe can't keep the program from exiting. One that
// outlasts `patience` is terminated with status 1, which is then what this returns.
int finish(session& run)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (read_more(run, deadline)) { }
    if (std::chrono::steady_clock::now() >= deadline)
        TerminateProcess(run.process, 1);
    if (run.to_program != nullptr)
        CloseHandle(run.to_program);
    CloseHandle(run.from_program);
    return end_status(run.process);
}
