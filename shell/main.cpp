/*
 * Runs the whole program through RunProgram, whose result becomes the exit code.
 */
#include "shell/shell.h"

int main() { return RunProgram(); }
