/* A reader of a pipe that copies nothing at all: the pipe's pages handed
   to /dev/null by splice. What it costs is the writer's own copy into the
   pipe, which no reader saves. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <unistd.h>

int main(void)
{
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0)
        return 1;
    (void)fcntl(0, F_SETPIPE_SZ, 1 << 20);
    ssize_t moved;
    while ((moved = splice(0, NULL, null, NULL, 1 << 20, SPLICE_F_MOVE)) > 0)
        ;
    return moved < 0;
}
