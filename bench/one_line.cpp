// The yardstick of start-up: a C++ program that prints one line and ends.
#include <cstdio>

int main() {
  std::puts("one line");
  return 0;
}
