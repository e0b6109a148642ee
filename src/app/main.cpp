/*
 * Entry point: passes the arguments to Main::main and returns its exit status.
 */
#include "app/Main.h"

int main(int argc, char **argv) { return harkwell::Main::main(argc, argv); }
