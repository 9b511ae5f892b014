// Start-up, the command loop, Help and Quit, and shutdown.
#include "shell/shell.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/console.h"
#include "editor/editor.h"
#include "gfx/gfx.h"
#include "level/level.h"
#include "level/level_commands.h"
#include "objects/objects.h"
#include "platform/file.h"
#include "platform/platform.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "wad/wad.h"
#include "wad/wad_browser.h"

namespace {

constexpr uint16_t kCommandLength = 8;

struct CatalogueSource {
  const char* compiledFile;
  const char* definitionFile;
  const char* readingLine;
  const char* compilingLine;
  std::unique_ptr<ObjectCatalogue> ProgramState::*member;
};

constexpr CatalogueSource kCatalogues[] = {
    {"wall.bin", "wall.def", "Reading 'wall.bin'...", "Compiling 'wall.def'...",
     &ProgramState::wallCatalogue},
    {"sprite.bin", "sprite.def", "Reading 'sprite.bin'...", "Compiling 'sprite.def'...",
     &ProgramState::spriteCatalogue},
    {"info.bin", "info.def", "Reading 'info.bin'...", "Compiling 'info.def'...",
     &ProgramState::infoCatalogue},
};

// A compiled file older than its definition file predates the last edit of
// the definitions. Without a definition file beside it (or with something
// there that is not a regular file) it is never out of date.
bool IsOutOfDate(const CatalogueSource& source) {
  const std::optional<int64_t> compiled = platform::ModificationTime(source.compiledFile);
  const std::optional<int64_t> defined = platform::ModificationTime(source.definitionFile);
  return compiled && defined && *compiled < *defined;
}

// Reads the compiled catalogue, or compiles the definition file and writes
// the compiled one; ends the program when neither gives a catalogue. An
// out-of-date compiled file is passed over as if it could not be opened.
std::unique_ptr<ObjectCatalogue> ObtainCatalogue(const CatalogueSource& source) {
  PrintLine(source.readingLine);
  std::unique_ptr<ObjectCatalogue> catalogue;
  if (IsOutOfDate(source)) {
    PrintOpenError(source.compiledFile);
  } else {
    catalogue = ReadCatalogue(source.compiledFile);
  }
  if (catalogue) return catalogue;
  PrintLine(source.compilingLine);
  catalogue = CompileDefinitions(source.definitionFile);
  if (!catalogue) platform::ExitProgram(1);
  WriteCatalogue(source.compiledFile,
                 catalogue.get()); // a failed write is reported and passed over
  return catalogue;
}

bool gQuitRequested = false;

void QuitCommand() { gQuitRequested = true; }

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
  PrintLine("Reading initialization file...");
  ReadSettings();
  PrintLine("Reading wad file...");
  gProgram.wadDirectory = ReadWadDirectory(gProgram.options.WadFilename.c_str());
  if (!gProgram.wadDirectory) platform::ExitProgram(1);
  for (const CatalogueSource& source : kCatalogues) {
    gProgram.*source.member = ObtainCatalogue(source);
  }
}

void Shutdown() {
  std::string().swap(gProgram.options.WadFilename); // releases the text and its block
  FreeWadDirectory(gProgram.wadDirectory);
  FreeCatalogue(gProgram.wallCatalogue);
  FreeCatalogue(gProgram.spriteCatalogue);
  FreeCatalogue(gProgram.infoCatalogue);
  gProgram.OpenLevelFileName.reset();
  FreeLevelDirectory(gProgram.OpenLevelDirectory);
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
