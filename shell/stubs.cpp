// Placeholders until the shell is built; each is removed when implemented.
#include "shell/console.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "shell/shell.h"

ProgramState gProgram;
void ReadSettings() {}
std::optional<int32_t> ParseInteger(const char*) { return std::nullopt; }
int RunProgram() { return 0; }
void Startup() {}
void CommandLoop() {}
void Shutdown() {}
void HelpCommand() {}
void StatusCommand() {}
void OptionsCommand() {}
