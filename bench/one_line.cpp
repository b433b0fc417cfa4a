// The yardstick of start-up: a C++ program that prints one line through iostream and ends.
#include <iostream>

int main() {
  std::cout << "hello" << std::endl;
  return 0;
}
