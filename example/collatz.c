/* A program instrumented by hand: it counts the steps that take a number to 1.
 *
 *   collatz NUMBER [TEST_CASE]
 *
 * It never asks for a write; the library stores the counts when the program ends.
 */
#include <stdio.h>
#include <stdlib.h>

#include "zelmsnt.h"

enum { function_main, function_step, function_count };
enum { condition_goes_on, condition_even, condition_count };

static uint32_t *calls, *when_true, *when_false;

static void register_counters(void) {
  uint32_t* unused;
  int32_t* unused_maximum;
  zel_register_module2("example/collatz.c", "collatz.dat", /* stamp */ 1, function_count, 0,
                       condition_count, 0, 0, &calls, &unused, &when_true, &when_false, &unused,
                       &unused, &unused_maximum);
}

static long step(long n) {
  zel_inc(&calls[function_step]);
  return zel_condition(when_true, when_false, condition_even, n % 2 == 0) ? n / 2 : 3 * n + 1;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: collatz NUMBER [TEST_CASE]\n", stderr);
    return EXIT_FAILURE;
  }
  /* Before registering, so that there is nothing yet to write under the plain name. */
  if (argc > 2) zel_set_testcase(argv[2]);
  register_counters();
  zel_inc(&calls[function_main]);

  int steps = 0;
  for (long n = atol(argv[1]); zel_condition(when_true, when_false, condition_goes_on, n > 1);) {
    n = step(n);
    ++steps;
  }
  printf("%s reaches 1 in %d steps\n", argv[1], steps);
  return EXIT_SUCCESS;
}
