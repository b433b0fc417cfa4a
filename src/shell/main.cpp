/*
 * Passes the arguments to run_program unchanged; its result becomes the exit status.
 */
#include "shell/program.hpp"

int main(int argc, char** argv) {
  return tavrin::run_program(argc, argv);
}
