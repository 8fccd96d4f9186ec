// What the POSIX streams do with each answer the system may give: short
// writes, interruptions, a descriptor that would block, a device that takes
// nothing, errors. The program's calls to write, read and poll are linked to
// the stand-ins below (ld's --wrap), which follow a script.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "standard_streams.hpp"

namespace {

// What one call does: fails with `error`, or takes (or gives) at most
// `most` bytes. Once the script is done, every call takes all it is offered.
struct outcome {
    int error = 0;
    std::size_t most = std::numeric_limits<std::size_t>::max();
};

std::vector<outcome> script;
std::size_t step = 0; // the calls made
std::vector<int> poll_errors; // what poll fails with, once each, before it waits
std::string written; // what standard output has taken
std::string_view unread; // what standard input has still to give

void follow(std::vector<outcome> outcomes, std::vector<int> polls = {}, std::string_view input = "")
{
    script = std::move(outcomes);
    step = 0;
    poll_errors = std::move(polls);
    written.clear();
    unread = input;
}

// The bytes that the next call moves, of `offered`; -1 with errno set for a
// failure.
ssize_t next_call(std::size_t offered)
{
    const outcome now = step < script.size() ? script[step] : outcome {};
    ++step;
    if (now.error != 0) {
        errno = now.error;
        return -1;
    }
    return static_cast<ssize_t>(std::min(offered, now.most));
}

} // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): ld's names
extern "C" {
ssize_t __real_write(int fd, const void* bytes, std::size_t size);
ssize_t __real_read(int fd, void* into, std::size_t size);
int __real_poll(pollfd* fds, nfds_t count, int timeout);

ssize_t __wrap_write(int fd, const void* bytes, std::size_t size)
{
    if (fd != STDOUT_FILENO)
        return __real_write(fd, bytes, size);
    const ssize_t taken = next_call(size);
    if (taken > 0)
        written.append(static_cast<const char*>(bytes), static_cast<std::size_t>(taken));
    return taken;
}

ssize_t __wrap_read(int fd, void* into, std::size_t size)
{
    if (fd != STDIN_FILENO)
        return __real_read(fd, into, size);
    const ssize_t given = next_call(std::min(size, unread.size()));
    if (given > 0) {
        unread.copy(static_cast<char*>(into), static_cast<std::size_t>(given));
        unread.remove_prefix(static_cast<std::size_t>(given));
    }
    return given;
}

// Standard input and output are ready once poll has failed as scripted.
int __wrap_poll(pollfd* fds, nfds_t count, int timeout)
{
    if (count != 1 || fds[0].fd > STDOUT_FILENO)
        return __real_poll(fds, count, timeout);
    if (!poll_errors.empty()) {
        errno = poll_errors.front();
        poll_errors.erase(poll_errors.begin());
        return -1;
    }
    fds[0].revents = fds[0].events;
    return 1;
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

const std::string text = "----------Program By . Ann:  No: 7----------";

TEST(StandardStreams, WritesEverythingHoweverLittleEachWriteTakes)
{
    const struct {
        const char* label;
        std::vector<outcome> outcomes;
        std::vector<int> polls;
    } cases[] = {
        { "short writes", { { .most = 1 }, { .most = 3 }, { .most = 20 } }, {} },
        { "interrupted", { { .error = EINTR }, { .most = 5 }, { .error = EINTR } }, {} },
        { "would block, then waited on",
            { { .error = EAGAIN }, { .most = 9 }, { .error = EAGAIN } }, {} },
        { "a wait interrupted", { { .error = EAGAIN } }, { EINTR, EINTR } },
    };
    for (const auto& row : cases) {
        follow(row.outcomes, row.polls);
        write_standard_output(text);
        EXPECT_EQ(written, text) << row.label;
        EXPECT_EQ(step, row.outcomes.size() + 1) << row.label;
    }
}

TEST(StandardStreams, AnOutputThatCannotTakeTheTextEndsTheRunWithTheReason)
{
    const struct {
        const char* label;
        std::vector<outcome> outcomes;
        std::vector<int> polls;
        const char* reason;
    } cases[] = {
        { "a device that takes nothing is full", { { .most = 3 }, { .most = 0 } }, {},
            "No space left on device" },
        { "an I/O error", { { .error = EINTR }, { .error = EIO } }, {}, "Input/output error" },
        { "a reader that has gone", { { .error = EPIPE } }, {}, "Broken pipe" },
        { "a wait that poll can't make", { { .error = EAGAIN } }, { EINTR, ENOMEM },
            "Cannot allocate memory" },
    };
    for (const auto& row : cases) {
        EXPECT_EXIT(
            {
                follow(row.outcomes, row.polls);
                write_standard_output(text);
            },
            testing::ExitedWithCode(1),
            std::string("^personal-details: write error: ") + row.reason + "\n$")
            << row.label;
    }
}

std::string read_through(std::size_t most = 64)
{
    std::string into(most, '?');
    into.resize(read_standard_input(into));
    return into;
}

TEST(StandardStreams, ReadsThroughInterruptionsAndWaits)
{
    follow({ { .error = EINTR }, { .error = EAGAIN }, { .error = EINTR }, { .most = 2 } },
        { EINTR }, "7\nAnn\n");
    EXPECT_EQ(read_through(), "7\n");
    EXPECT_EQ(read_through(), "Ann\n");
    EXPECT_EQ(read_through(), "") << "the end";
}

TEST(StandardStreams, TakesAnInputThatFailsForEnded)
{
    const struct {
        const char* label;
        std::vector<outcome> outcomes;
        std::vector<int> polls;
    } cases[] = {
        { "a read error", { { .error = EIO } }, {} },
        { "not open", { { .error = EBADF } }, {} },
        { "a wait that poll can't make", { { .error = EAGAIN } }, { EINVAL } },
    };
    for (const auto& row : cases) {
        follow(row.outcomes, row.polls, "7\n");
        EXPECT_EQ(read_through(), "") << row.label;
        EXPECT_EQ(step, row.outcomes.size()) << row.label << ": no read after it";
    }
}

} // namespace
