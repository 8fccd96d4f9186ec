#include "standard_streams.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
#endif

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

// A pipe of at least 1 MiB where standard input is a pipe: a writer on
// another core then wakes the program once a MiB rather than once every
// 64 KiB, the default. Where the kernel refuses (a user's limit on pipe
// memory, say), the pipe stays as it was.
void widen_input_pipe()
{
#if defined(__linux__)
    constexpr int wide_pipe = 1 << 20;
    struct stat status { };
    if (fstat(STDIN_FILENO, &status) == 0 && S_ISFIFO(status.st_mode)
        && fcntl(STDIN_FILENO, F_GETPIPE_SZ) < wide_pipe)
        (void)fcntl(STDIN_FILENO, F_SETPIPE_SZ, wide_pipe);
#endif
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
    static bool first_read = true;
    if (first_read) {
        first_read = false;
        widen_input_pipe();
    }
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
