/* The same dialogue and report written plainly in C: what the benchmark
 * measures the program against. */
#include <stdio.h>

static int no;
static char name[32];
static int Age;
static float High;
static float Weight;

int main(void)
{
    printf("Input No. :");
    scanf("%d", &no);
    printf("\nInput Your Name :");
    scanf("%31s%*[^ \t\n\v\f\r]", name); /* the rest of a long name is passed over */
    printf("\nInput Your Age :");
    scanf("%d", &Age);
    printf("\nInput Your High :");
    scanf("%f", &High);
    printf("\nInput Your Weight :");
    scanf("%f", &Weight);

    printf("----------Program By . %s:", name);
    printf("  No: %d", no);
    printf("----------");
    printf("\n----------Welocome everyone.----------");
    printf("----------\n");
    printf("Your No. %d\n:", no);
    printf("Your Name. %s\n:", name);
    printf("Your Age. %d\n:", Age);
    printf("Your High. %f\n:", High);
    printf("Your Weight. %f\n:", Weight);
    printf("--------------------");
    return 0;
}
