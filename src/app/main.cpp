/*
 * Prints the program's name and version, then exits with success.
 */
#include <cstdio>

int main(int, char**) {
  std::puts("supermarket " QUILLFERN_VERSION);
  return 0;
}
