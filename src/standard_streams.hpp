// Standard input and output: the only place that talks to the system. The
// output buffer is the same everywhere (output_buffer.cpp); beneath it, each
// platform has its own standard_streams_<platform>.cpp.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// Reads the next bytes of standard input into `into`, after sending out
// whatever output is waiting, so that a prompt is seen before the wait.
// Returns 0 once the input has ended; a read error or an unreadable
// standard input counts as the end.
std::size_t read_standard_input(std::span<char> into);

// Buffered output. Once standard output fails to take it, the program says
// so on standard error and exits with status 1.
void write_output(std::string_view text);
void flush_output();

// Sends out the rest of the output; returns the exit status.
int finish_output();

// Where flushed output goes: standard output, or a test's capture.
using byte_sink = void (*)(std::string_view bytes);
void send_output_to(byte_sink sink);

// Each platform's own: writes all of `bytes` to standard output, or ends
// the run with the write error; and, once the output is complete, sends
// whatever the platform still holds of it.
void write_standard_output(std::string_view bytes);
void end_standard_output();
