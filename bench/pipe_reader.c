/* What a reader of a pipe costs for the bytes alone: the pipe widened to
   1 MiB and read 128 KiB a call, as the program reads it, and nothing done
   with the bytes. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <unistd.h>

int main(void)
{
    static char buffer[128 * 1024];
    (void)fcntl(0, F_SETPIPE_SZ, 1 << 20);
    ssize_t got;
    while ((got = read(0, buffer, sizeof buffer)) > 0)
        ;
    return got < 0;
}
