/* The cheapest program that shows a line on its terminal: the floor that the start-up time of
 * talmeron is measured against. Linked statically so that no loader work is counted. */
#include <stdio.h>

int main(void) {
    fputs("hello, world\n", stdout);
    return 0;
}
