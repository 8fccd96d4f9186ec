/* A WASI program that only reads its standard input, 128 KiB a call, as
   the program does: what Node costs for the bytes alone. */
#include <unistd.h>

int main(void)
{
    static char buffer[128 * 1024];
    while (read(0, buffer, sizeof buffer) > 0)
        ;
    return 0;
}
