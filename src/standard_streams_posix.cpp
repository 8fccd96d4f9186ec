#include "standard_streams.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// Waits until `fd`, which has just said it would block, is ready for
// `events`. Returns 0, or the error that keeps poll from waiting: ENOMEM,
// or EINVAL when the limit on open files is 0.
int wait_for(int fd, short events)
{
    pollfd watched { fd, events, 0 };
    while (poll(&watched, 1, -1) < 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Says on standard error why the output could not be written, as the GNU
// tools do, and ends the run with status 1.
[[noreturn]] void fail_writing(int error)
{
    constexpr std::string_view prefix = "personal-details: write error: ";
    char message[256];
    const std::string_view reason = std::strerror(error);
    const std::size_t length = std::min(reason.size(), sizeof message - prefix.size() - 1);
    std::memcpy(message, prefix.data(), prefix.size());
    std::memcpy(message + prefix.size(), reason.data(), length);
    message[prefix.size() + length] = '\n';
    (void)!write(STDERR_FILENO, message, prefix.size() + length + 1);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void write_standard_output(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0) {
            fail_writing(ENOSPC); // a device that takes nothing is full
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int error = wait_for(STDOUT_FILENO, POLLOUT);
            if (error != 0)
                fail_writing(error);
        } else if (errno != EINTR) {
            fail_writing(errno);
        }
    }
}

// Every write has gone out whole: nothing is held back.
void end_standard_output() { }

std::size_t read_standard_input(std::span<char> into)
{
    flush_output();
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, into.data(), into.size());
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (wait_for(STDIN_FILENO, POLLIN) != 0)
                return 0; // an input that can't be waited on would spin
        } else if (errno != EINTR) {
            return 0;
        }
    }
}
