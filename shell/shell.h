// Start-up, the command loop and shutdown.
#pragma once

#include "startup/startup_data.h"

// Module set-up, Startup, CommandLoop, Shutdown; returns the exit code.
int RunProgram();
void Startup();
void CommandLoop();
void Shutdown();
