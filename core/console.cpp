// Console operations of the shell.
#include "core/console.h"

#include <string>

#include "core/ascii.h"
#include "core/keys.h"
#include "platform/platform.h"
#include "platform/utf8.h"

void PrintText(std::string_view text) { platform::ConsolePrint(text); }

void PrintLine(std::string_view text) {
  platform::ConsolePrint(text);
  platform::ConsoleLineEnd();
}

void PrintLineEnd() { platform::ConsoleLineEnd(); }

void PrintFileText(std::string_view text) { platform::ConsolePrintFileText(text); }

namespace {

// The line that AskLine edits. A text of UTF-8 characters is edited a
// character at a time: the bytes of a character are held until it is
// complete and then taken (and shown) whole when it fits, so that the
// maximum never cuts one in two, and Backspace takes it away whole. A byte
// that begins no character, or a character broken off, is taken byte by
// byte as any 8-bit text always was.
class EditedLine {
 public:
  explicit EditedLine(uint16_t maximum) : maximum_(maximum) {}

  void Type(uint8_t byte) {
    if (!held_.empty()) {
      held_ += static_cast<char>(byte);
      if (platform::Utf8BeginsCharacter(held_)) {
        if (held_.size() == platform::Utf8SequenceLength(static_cast<uint8_t>(held_[0]))) {
          Take(held_);
          held_.clear();
        }
        return;
      }
      held_.pop_back();
      TakeHeldBytes();
    }
    if (platform::Utf8SequenceLength(byte) > 1) {
      held_ += static_cast<char>(byte);
      return;
    }
    const char character = static_cast<char>(byte);
    Take(std::string_view(&character, 1));
  }

  void Backspace() {
    TakeHeldBytes();
    closed_ = false;
    if (text_.empty()) return;
    size_t start = text_.size() - 1;
    while (start > 0 && text_.size() - start < 4 &&
           (static_cast<uint8_t>(text_[start]) & 0xC0) == 0x80) {
      --start;
    }
    const bool character = platform::Utf8CharacterLength(text_, start) == text_.size() - start;
    text_.resize(character ? start : text_.size() - 1);
    platform::ConsoleBackspace();
    PrintText(" ");
    platform::ConsoleBackspace();
  }

  // A key that is no character came: an unfinished one is taken byte by
  // byte.
  void Break() { TakeHeldBytes(); }

  // Ends the line: a character left unfinished is taken byte by byte.
  std::string Finish() {
    TakeHeldBytes();
    return std::move(text_);
  }

 private:
  // A character that does not fit is dropped, and so is every one typed
  // after it, until a Backspace makes room.
  void Take(std::string_view character) {
    if (closed_ || text_.size() + character.size() > maximum_) {
      closed_ = true;
      return;
    }
    text_ += character;
    PrintText(character);
  }

  void TakeHeldBytes() {
    const std::string held = std::move(held_);
    held_.clear();
    for (const char byte : held) Take(std::string_view(&byte, 1));
  }

  size_t maximum_;
  std::string text_;
  std::string held_; // the bytes of a UTF-8 character not yet complete
  bool closed_ = false;
};

} // namespace

std::optional<std::string> AskLine(std::string_view prompt, const char* defaultText,
                                   uint16_t maximum) {
  std::string shown(prompt);
  if (defaultText != nullptr) {
    shown += " <";
    shown += defaultText;
    shown += ">: ";
  } else {
    shown += ": ";
  }
  PrintText(shown);
  EditedLine line(maximum);
  for (;;) {
    const uint8_t key = platform::ReadKeyByte();
    if (key == 0) {
      platform::ReadKeyByte(); // the scan code of an extended key
      line.Break();
    } else if (key == kKeyBackspace) {
      line.Backspace();
    } else if (key == kKeyEnter) {
      std::string buffer = line.Finish();
      if (buffer.empty() && defaultText != nullptr) buffer = defaultText;
      PrintLineEnd();
      return buffer;
    } else if (key == kKeyEscape) {
      PrintLineEnd();
      return std::nullopt;
    } else if (key >= 32) {
      line.Type(key);
    } else {
      line.Break();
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
