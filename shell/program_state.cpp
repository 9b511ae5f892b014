// The program-wide state record.
#include "shell/program_state.h"

ProgramState gProgram;
