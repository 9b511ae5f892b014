// Placeholders until the shell is built; each is removed when implemented.
#include "shell/console.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "shell/shell.h"

ProgramState gProgram;
void PrintText(std::string_view) {}
void PrintLine(std::string_view) {}
void PrintLineEnd() {}
void PrintOpenError(std::string_view) {}
void PrintReadError(std::string_view) {}
void PrintWriteError(std::string_view) {}
std::optional<std::string> AskLine(std::string_view, const char*, uint16_t) { return std::nullopt; }
uint8_t WaitKey(const char*) { return 27; }
bool MatchCommand(const char*, const char*) { return false; }
void ReadSettings() {}
std::optional<int32_t> ParseInteger(const char*) { return std::nullopt; }
int RunProgram() { return 0; }
void Startup() {}
void CommandLoop() {}
void Shutdown() {}
void HelpCommand() {}
void StatusCommand() {}
void OptionsCommand() {}
