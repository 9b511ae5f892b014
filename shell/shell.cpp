// Start-up, the command loop, Help and Quit, and shutdown.
#include "shell/shell.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "core/console.h"
#include "gfx/gfx.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/file.h"
#include "platform/pending_files.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/report.h"
#include "startup/startup_data.h"
#include "wad/wad.h"

namespace {

// Fits every name in kCommands whole; the longest, OPTions, has 7 letters.
constexpr uint16_t kCommandLength = 8;

// The progress line of a step of start-up.
std::string StepLine(const StartupEvent& event) {
  // Looked up for every step, which is harmless for the settings and WAD steps because their
  // events carry catalogue 0, a valid index.
  const CatalogueFiles& files = kCatalogueFiles[event.catalogue];
  switch (event.step) {
    case StartupStep::ReadSettings:
      return "Reading initialization file...";
    case StartupStep::ReadWad:
      return "Reading wad file...";
    case StartupStep::ReadCatalogue:
      return std::string("Reading '") + files.compiledFile + "'...";
    case StartupStep::CompileDefinitions:
      return std::string("Compiling '") + files.definitionFile + "'...";
  }
  return {};
}

// The temporary files of killed programs that the writes just made removed
// from their folders, one line each.
void ReportRemovedLeftovers() {
  for (const std::string& path : platform::TakeRemovedLeftovers()) {
    PrintText("Removed '");
    PrintFileText(path);
    PrintLine("', left by a program that ended during a save.");
  }
}

// Whether start-up found no settings file or no WAD file at all.
bool FilesMissing(const StartupLoad& load) {
  for (const StartupEvent& event : load.events) {
    const bool file = event.step == StartupStep::ReadSettings || event.step == StartupStep::ReadWad;
    if (file && event.report && event.report->kind == ErrorKind::Open &&
        event.report->systemError == ENOENT) {
      return true;
    }
  }
  return false;
}

// Set by QuitCommand and tested by CommandLoop once the command has returned, so Quit ends the
// loop without leaving it from inside an action.
bool gQuitRequested = false;

void QuitCommand() { gQuitRequested = true; }

// The capitals in `name` set the shortest abbreviation MatchCommand accepts: "ope" reaches OPEn
// and "opt" reaches OPTions, while "op" matches neither.
struct Command {
  const char* name;
  void (*action)();
};

// Tried in this order; the first name that the input abbreviates runs.
constexpr Command kCommands[] = {
    {"Built", BuiltCommand}, {"Edit", EditCommand},     {"Help", HelpCommand},
    {"New", NewCommand},     {"OPEn", OpenCommand},     {"OPTions", OptionsCommand},
    {"Quit", QuitCommand},   {"Status", StatusCommand}, {"Wads", WadsCommand},
};

} // namespace

// Returns 0 after every normal end; a failed start-up leaves through ExitProgram(1) in Startup
// instead. The state is reset before Startup fills it, so nothing from an earlier run in the same
// process remains.
int RunProgram() {
  StartGraphics();
  gProgram = ProgramState{};
  Startup();
  CommandLoop();
  Shutdown();
  return 0;
}

void Startup() {
  gProgram.startupFreeMemory = platform::FreeMemory();
  gProgram.defaultCommand = "Help";
  platform::ConsoleClear();
  PrintLine("Vexlan Editor v1.0");
  PrintLineEnd();
  StartupLoad load;
  while (load.next) {
    PrintLine(StepLine(*load.next));
    const size_t begun = load.events.size();
    TakeStartupStep(load);
    for (size_t k = begun + 1; k < load.events.size(); ++k) PrintError(*load.events[k].report);
    ReportRemovedLeftovers(); // a compiled catalogue written back
  }
  // A person who started the editor in a folder without its files is told
  // where to get some; a script is not.
  if (FilesMissing(load) && platform::ConsoleIsTerminal()) {
    PrintLine("Hint: vexlan-demo DIR writes a demo directory to try the editor in.");
  }
  if (load.failure) platform::ExitProgram(1);
  StartupData& data = load.data;
  gProgram.options = std::move(data.options);
  gProgram.wadDirectory = std::move(data.wadDirectory);
  gProgram.catalogues = std::move(data.catalogues);
}

void Shutdown() {
  std::string().swap(gProgram.options.wadFilename); // releases the text and its block
  FreeWadDirectory(gProgram.wadDirectory);
  for (std::unique_ptr<ObjectCatalogue>& catalogue : gProgram.catalogues) FreeCatalogue(catalogue);
  gProgram.openLevelFileName.reset();
  FreeLevelDirectory(gProgram.openLevelDirectory);
  platform::ConsoleClear();
  PrintLine("Thanks for using Vexlan Editor.");
}

void CommandLoop() {
  gQuitRequested = false;
  while (!gQuitRequested) {
    PrintLineEnd();
    const std::optional<std::string> input =
        AskLine("Command", gProgram.defaultCommand.c_str(), kCommandLength);
    if (!input) {
      // Once the input has ended every key reads as Escape: end as after Quit.
      if (platform::InputEnded()) break;
      continue;
    }
    const Command* chosen = nullptr;
    for (const Command& command : kCommands) {
      if (MatchCommand(input->c_str(), command.name)) {
        chosen = &command;
        break;
      }
    }
    if (chosen == nullptr) {
      PrintLine("Unknown command '" + *input + "'.");
      continue;
    }
    chosen->action();
    ReportRemovedLeftovers();
  }
  gQuitRequested = false;
}

void HelpCommand() {
  gProgram.defaultCommand = "Help";
  static constexpr const char* kLines[] = {
      "Commands",
      "  Built:   Built a level file containing multiple levels.",
      "  Edit:    Edit a level in the currently opened level file.",
      "  Help:    Show this information.",
      "  New:     Create a new level.",
      "  OPEn:    Open an existing level file.",
      "  OPTions: Set program options.",
      "  Status:  Show the current program status.",
      "  Quit:    Quit the program.",
      "  Wads:    List or view entries in the wad file.",
  };
  for (const char* line : kLines) PrintLine(line);
}
