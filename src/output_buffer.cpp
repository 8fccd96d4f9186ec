// The output buffer, flushed before every read and at the end of the run.

#include <cstdlib>
#include <cstring>

#include "standard_streams.hpp"

namespace {

// Output is flushed before every read and at the end of the run, so the
// most it holds is what follows the first prompt when every answer comes
// in one read, four prompts and the report: under 500 bytes, with two
// names of 31 bytes, three numbers of 11 and two heights of 47. A text
// that won't fit is bounded all the same: what waits goes out first.
char output[4096];
std::size_t output_used = 0;
byte_sink output_sink = write_standard_output;

} // namespace

void write_output(std::string_view text)
{
    if (text.size() > sizeof output - output_used) {
        flush_output();
        if (text.size() > sizeof output) {
            output_sink(text);
            return;
        }
    }
    std::memcpy(output + output_used, text.data(), text.size());
    output_used += text.size();
}

void flush_output()
{
    if (output_used > 0) {
        output_sink({ output, output_used });
        output_used = 0;
    }
}

int finish_output()
{
    flush_output();
    if (output_sink == write_standard_output)
        end_standard_output();
    return EXIT_SUCCESS;
}

void send_output_to(byte_sink sink)
{
    output_sink = sink;
}
