// The Status and OPTions commands.
#include <charconv>
#include <cstdint>
#include <string>

#include "core/console.h"
#include "core/parse_integer.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "startup/settings.h"

namespace {

// Room for the longest 32-bit decimal ("-2147483648") and its NUL.
struct DecimalText {
  char text[12] = {};
};

DecimalText Decimal(int32_t value) {
  DecimalText out;
  std::to_chars(out.text, out.text + sizeof out.text - 1, value);
  return out;
}

void PrintLabelled(const char* label, std::string_view value) {
  PrintText(label);
  PrintLine(value);
}

// Asks for one flags value; false when the command is to end here.
bool AskFlags(const char* prompt, int32_t& flags) {
  const DecimalText current = Decimal(flags);
  const std::optional<std::string> answer = AskLine(prompt, current.text, 11);
  if (!answer) return false;
  const std::optional<int32_t> value = ParseInteger(answer->c_str());
  if (!value) {
    PrintLine("Invalid numeric format.");
    return false;
  }
  flags = *value;
  return true;
}

} // namespace

void StatusCommand() {
  gProgram.defaultCommand = "Status";
  // Both figures are taken before anything is formatted or printed, so that
  // nothing this command allocates shows in them.
  const int32_t freeNow = platform::FreeMemory();
  const int32_t freeAgain = platform::FreeMemory();
  const int32_t used = static_cast<int32_t>(static_cast<uint32_t>(gProgram.startupFreeMemory) -
                                            static_cast<uint32_t>(freeAgain));
  const int32_t entries = gProgram.wadDirectory ? gProgram.wadDirectory->count : 0;

  PrintLine("Memory");
  PrintText("  Free: ");
  PrintText(Decimal(freeNow).text);
  PrintLine(" bytes");
  PrintText("  Used: ");
  PrintText(Decimal(used).text);
  PrintLine(" bytes");
  PrintLineEnd();
  PrintLine("Wad file");
  PrintText("  Name:    ");
  PrintFileText(gProgram.options.wadFilename); // as the settings file gave it
  PrintLineEnd();
  PrintLabelled("  Entries: ", Decimal(entries).text);
  PrintLineEnd();
  PrintLine("Level file");
  PrintLabelled("  Name: ", gProgram.openLevelFileName ? *gProgram.openLevelFileName : "*none*");
  PrintLineEnd();
  PrintLine("Options");
  PrintLabelled("  Create game levels: ", gProgram.options.createGameLevels ? "Yes" : "No");
  PrintLabelled("  Game flags:         ", Decimal(gProgram.options.gameFlags).text);
  PrintLabelled("  Combat flags:       ", Decimal(gProgram.options.combatFlags).text);
}

void OptionsCommand() {
  gProgram.defaultCommand = "OPTions";
  Options& options = gProgram.options;
  const std::optional<std::string> create =
      AskLine("Create game levels", options.createGameLevels ? "Yes" : "No", 3);
  if (!create) return;
  options.createGameLevels = MatchCommand(create->c_str(), "Yes");
  if (!AskFlags("Game flags", options.gameFlags)) return;
  AskFlags("Combat flags", options.combatFlags);
}
