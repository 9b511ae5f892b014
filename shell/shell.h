// Start-up, the command loop and shutdown.
#pragma once

// Module set-up, Startup, CommandLoop, Shutdown; returns the exit code.
int RunProgram();
void Startup();
void CommandLoop();
void Shutdown();
void HelpCommand();
void StatusCommand();
void OptionsCommand();
