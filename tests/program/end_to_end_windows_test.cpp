// The write errors that Windows has, each told in the system's own words:
// a full device, no standard output, and a pipe whose reader has gone,
// which on Windows is an error like any other, there being no SIGPIPE.

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

#include "program_runner.hpp"

namespace {

// What the program says for `error`: the system's message, on one line.
std::string write_error_line(DWORD error)
{
    char message[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, message, sizeof message, nullptr);
    while (length > 0 && std::string_view(" \r\n").find(message[length - 1]) != std::string::npos)
        --length;
    return "personal-details: write error: " + std::string(message, length) + "\r\n";
}

TEST(Program, SaysSoWhenItsOutputCannotBeWritten)
{
    const program_run closed = run_program({ .input = "7\nAnn\n", .close_output = true });
    EXPECT_EQ(closed.errors, write_error_line(ERROR_INVALID_HANDLE));
    EXPECT_EQ(closed.status, 1);

    const program_run broken = run_program({ .input = "7\nAnn\n", .output_to_closed_pipe = true });
    EXPECT_EQ(broken.errors, write_error_line(ERROR_NO_DATA));
    EXPECT_EQ(broken.status, 1);
}

// Wine shows this machine's files on drive Z:, its full device among them;
// Windows itself has no such device.
TEST(Program, SaysSoWhenTheDeviceIsFull)
{
    constexpr const char* full_device = "Z:\\dev\\full";
    const HANDLE device = CreateFileA(
        full_device, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "no full device here";
    CloseHandle(device);
    const program_run full = run_program({ .input = "7\nAnn\n", .output_path = full_device });
    EXPECT_EQ(full.errors, write_error_line(ERROR_DISK_FULL));
    EXPECT_EQ(full.status, 1);
}

} // namespace
