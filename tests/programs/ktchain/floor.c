/* chain_floor N LIBRARY: the least a program start can cost here: an exec of
   a small program that loads one small shared library with dlopen, N times in
   its own place. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
  int (*value)(void) = library ? (int (*)(void))dlsym(library, "chain_floor_value") : NULL;
  if (!value || value() != 42) {
    fprintf(stderr, "chain_floor: %s cannot be used\n", argv[2]);
    return 1;
  }
  long left = strtol(argv[1], NULL, 10);
  if (left <= 0) return 0;
  char next[32];
  snprintf(next, sizeof next, "%ld", left - 1);
  char* args[] = {argv[0], next, argv[2], NULL};
  execv("/proc/self/exe", args);
  return 1;
}
