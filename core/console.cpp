// Console operations of the shell.
#include "core/console.h"

#include <string>

#include "core/ascii.h"
#include "core/keys.h"
#include "platform/platform.h"

void PrintText(std::string_view text) { platform::ConsolePrint(text); }

void PrintLine(std::string_view text) {
  platform::ConsolePrint(text);
  platform::ConsoleLineEnd();
}

void PrintLineEnd() { platform::ConsoleLineEnd(); }

void PrintFileText(std::string_view text) { platform::ConsolePrintFileText(text); }

namespace {
void PrintFileError(std::string_view lead, std::string_view fileName) {
  PrintText(lead);
  PrintFileText(fileName);
  PrintLine("'.");
}
} // namespace

void PrintOpenError(std::string_view fileName) { PrintFileError("Error opening file '", fileName); }
void PrintReadError(std::string_view fileName) {
  PrintFileError("Error reading from file '", fileName);
}
void PrintWriteError(std::string_view fileName) {
  PrintFileError("Error writing to file '", fileName);
}

std::optional<std::string> AskLine(std::string_view prompt, const char* defaultText,
                                   uint16_t maximum) {
  std::string buffer;
  std::string shown(prompt);
  if (defaultText != nullptr) {
    shown += " <";
    shown += defaultText;
    shown += ">: ";
  } else {
    shown += ": ";
  }
  PrintText(shown);
  for (;;) {
    const uint8_t key = platform::ReadKeyByte();
    if (key == 0) {
      platform::ReadKeyByte(); // the scan code of an extended key
    } else if (key == kKeyBackspace) {
      if (!buffer.empty()) {
        buffer.pop_back();
        platform::ConsoleBackspace();
        PrintText(" ");
        platform::ConsoleBackspace();
      }
    } else if (key == kKeyEnter) {
      if (buffer.empty() && defaultText != nullptr) buffer = defaultText;
      PrintLineEnd();
      return buffer;
    } else if (key == kKeyEscape) {
      PrintLineEnd();
      return std::nullopt;
    } else if (key >= 32) {
      if (buffer.size() < maximum) {
        buffer.push_back(static_cast<char>(key));
        PrintText(std::string_view(&buffer.back(), 1));
      }
    }
  }
}

uint8_t WaitKey(const char* message) {
  if (message != nullptr) PrintLine(message);
  const uint8_t key = platform::ReadKeyByte();
  if (key == 0) {
    platform::ReadKeyByte();
    return 0;
  }
  return key;
}

// The input must be no longer than the name, equal its beginning with a-z
// folded to capitals, and stop where the name does not go on with a capital.
// Only the character right after the input is tested, and the rule holds for
// every name: "ab" does not abbreviate "AbCd", because the 'C' after it is a
// capital, while "a" and "abc" do. This is the rule the command table is
// written for; no exception is made for names whose capitals are not all at
// the start.
bool MatchCommand(const char* input, const char* name) {
  size_t i = 0;
  for (; input[i] != '\0'; ++i) {
    if (name[i] == '\0') return false;
    if (AsciiUpper(input[i]) != AsciiUpper(name[i])) return false;
  }
  return !(name[i] >= 'A' && name[i] <= 'Z');
}
