// Messages and prompts in the status line, the F8 family of prompts that
// set the current value from typed numbers, and the help screen.
#include "editor/prompts.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/parse_integer.h"
#include "editor/map_display.h"
#include "editor/tool_table.h"
#include "editor/tools.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"

namespace {

// StatusPrompt places its pieces with this fixed step, while DrawText advances by the current
// font's width, so the two line up only with a font 4 pixels wide.
constexpr int16_t kGlyphAdvance = 4;
constexpr const char* kInvalidNumber = "Invalid numeric format.";

// Asks for a number; none after Esc or after a format error, which has
// then been reported. Enter on an empty line gives `onEnter` when there is
// one.
std::optional<int32_t> AskNumber(EditorState& state, const char* prompt, uint16_t maximum,
                                 std::optional<int32_t> onEnter = std::nullopt) {
  std::string text;
  if (!StatusPrompt(state, prompt, text, maximum)) return std::nullopt;
  if (text.empty() && onEnter) return onEnter;
  const std::optional<int32_t> number = ParseInteger(text.c_str());
  if (!number) StatusMessage(state, kInvalidNumber);
  return number;
}

struct HelpLine {
  int16_t y;
  const char* text;
};

// Each y is a pixel row. Lines stand 7 pixels apart, and a step of 14, as from 77 to 91, leaves a
// blank line before a new heading.
constexpr HelpLine kHelpLines[] = {
    {0, "Keys"},
    {7, "  F1  Show this help screen"},
    {14, "  F2  Show map"},
    {21, "  F3  Toggle walls"},
    {28, "  F4  Toggle sprites"},
    {35, "  F5  Toggle info"},
    {42, "  F6  Toggle active plane"},
    {49, "  F7  Select object by list"},
    {56, "  F8  Select object by id"},
    {63, "  SF8 Select object by XY position or delay time"},
    {70, "  CF8 Select object by height"},
    {77, "  AF8 Select object by next level"},
    {91, "Mouse buttons"},
    {98, "  Left  Draw object"},
    {105, "  Right Select object at cursor"},
};

// The second page, for F1 pressed on the first: every editing key named in
// full, a line every 7 pixels from the top: the heading, a line for each
// tool (tool_table.h), then the lines below. The third, for F1 on the
// second: zoom, scrolling and the object list ("" for a blank line).
constexpr const char* kMoreHelpHeading = "More keys";
constexpr int16_t kHelpLineHeight = 7;
constexpr const char* kMoreHelpAfterTools[] = {
    "  Ctrl-Z         Undo",
    "  Ctrl-Y         Redo (also Ctrl-Shift-Z)",
    "  Ctrl-C         Copy selection",
    "  Ctrl-X         Cut selection",
    "  Ctrl-V         Paste as a stamp: it follows the cursor, each left press",
    "                 stamps it, empty sprite and info cells leave what is below",
    "  Delete         Clear selection in active plane",
    "  Ctrl-H         Replace a value in the active plane (in the selection, if any)",
    "  Shift-F3 F4 F5 Lock or unlock walls, sprites, info (locked: no edit)",
    "  Ctrl-G         Toggle grid",
    "  W              Walk the level from the cell under the cursor (F1 there)",
    "  Esc            Cancel drag, paste or selection (Right button: the paste)",
    "  Esc: leave the editor (after a pending drag, paste or selection)",
};
constexpr const char* kViewHelpHeading = "Zoom and scrolling";
constexpr const char* kViewHelp[] = {
    "  + or =        Zoom in: 2, 4, 8, 16 pixels a cell (also Ctrl-wheel up)",
    "  -             Zoom out (also Ctrl-wheel down)",
    "  Cursor keys   One cell",
    "  PgUp PgDn     The rows on screen",
    "  Home          Top left corner",
    "  Mouse wheel   Three rows a notch; a screen edge scrolls",
    "",
    "Object list (F7): Up Down one row, PgUp PgDn twelve, Home first,",
    "  End last twelve, mouse wheel three a notch, Esc leaves",
};
constexpr HelpLine kWalkHelpLines[] = {
    {0, "Walk view"},
    {7, "  Up Down      Move forward, back"},
    {14, "  Left Right   Turn"},
    {21, "  Shift        Twice as fast"},
    {28, "  Mouse        Turn left and right"},
    {35, "  F1           Show this help screen"},
    {42, "  Esc          Back to the map, at the walker's cell"},
};

// A tool's letter in the key column, which is 17 characters wide.
constexpr int kKeyColumn = 17;

constexpr const char* kPressAnyKey = "Press any key to continue...";

// Shows the message in the status line and waits for a key or a button
// press or release; the key, or 0 for a button.
uint16_t MessageAndWait(EditorState& state, const char* message) {
  HideMouse();
  ClearStatusLine();
  DrawText(0, kStatusText, message);
  ShowMouse();
  // Input that arrived before the message must not dismiss it unread; the second flush keeps
  // leftovers of the answer from reaching whoever reads input next.
  FlushInput();
  uint16_t key = 0;
  for (;;) {
    const uint8_t event = PollMouse();
    key = PollKey();
    // Mouse movement alone does not end the wait. A key that arrives in the same pass as a button
    // event is still returned, because both are polled before this test.
    if (key != 0 || (event != kMouseNothing && event != kMouseMoved)) break;
  }
  FlushInput();
  // The message has overwritten the status line, so its normal contents must be drawn again.
  MarkStatusChanged(state);
  return key;
}

void DrawHelpPage(std::span<const HelpLine> lines) {
  HideMouse();
  ClearScreen(0);
  for (const HelpLine& line : lines) DrawText(0, line.y, line.text);
  ShowMouse();
}

// A page's lines from the top: the heading, then the texts, a blank line
// for "". The lines point into `texts`.
std::vector<HelpLine> PageLines(const char* heading, const std::vector<std::string>& texts) {
  std::vector<HelpLine> lines{{0, heading}};
  int16_t y = kHelpLineHeight;
  for (const std::string& text : texts) {
    if (!text.empty()) lines.push_back({y, text.c_str()});
    y = static_cast<int16_t>(y + kHelpLineHeight);
  }
  return lines;
}

// The second page's texts: a line for each tool, then the other keys.
std::vector<std::string> MoreHelpTexts() {
  std::vector<std::string> texts;
  for (const ToolEntry& tool : ToolEntries()) {
    std::string text = "  ";
    text += tool.letter;
    text.resize(kKeyColumn, ' ');
    texts.push_back(text + tool.help);
  }
  texts.insert(texts.end(), std::begin(kMoreHelpAfterTools), std::end(kMoreHelpAfterTools));
  return texts;
}

} // namespace

void StatusMessage(EditorState& state, const char* message) { MessageAndWait(state, message); }

bool StatusPrompt(EditorState& state, const char* prompt, std::string& buffer, uint16_t maximum) {
  // Typing starts from nothing, whatever the caller passed. After Esc the buffer still holds the
  // characters typed so far, so callers must test the result before using it.
  buffer.clear();
  const auto length = static_cast<int16_t>(std::strlen(prompt));
  bool accepted = false;
  for (;;) {
    HideMouse();
    ClearStatusLine();
    DrawText(0, kStatusText, prompt);
    // "Enter id" has 8 characters, so the colon goes to x = 32 and the typed text to x = 40.
    DrawText(static_cast<int16_t>(kGlyphAdvance * length), kStatusText, ": ");
    DrawText(static_cast<int16_t>(kGlyphAdvance * (length + 2)), kStatusText, buffer.c_str());
    ShowMouse();
    const uint8_t key = ReadKeyByte();
    if (key == 0) {
      // An extended key arrives as two bytes, 0 first. Without this read the second byte would be
      // taken for a typed character on the next pass.
      ReadKeyByte(); // the scan code of an extended key, ignored
    } else if (key == kKeyBackspace) {
      // pop_back on an empty string is undefined behaviour, hence the test.
      if (!buffer.empty()) buffer.pop_back();
    } else if (key == kKeyEnter) {
      accepted = true;
      break;
    } else if (key == kKeyEscape) {
      break;
    } else if (key >= 32 && buffer.size() < maximum) {
      // Control codes below 32 are dropped, as is anything past the maximum; Backspace and Enter
      // still work on a full buffer. Letters are accepted here and left for ParseInteger to judge.
      buffer.push_back(static_cast<char>(key));
    }
  }
  MarkStatusChanged(state);
  return accepted;
}

void AskId(EditorState& state) {
  const std::optional<int32_t> id = AskNumber(state, "Enter id", 5);
  if (!id) return;
  // Five characters are enough for 65535. The cast keeps the low 16 bits, so 70000 would be stored
  // as 4464.
  state.currentValue = static_cast<uint16_t>(*id);
}

void AskPosition(EditorState& state) {
  // Outside the info plane the command ends silently, before any prompt.
  if (state.activePlane != PlaneId::Info) return;
  const std::optional<int32_t> x = AskNumber(state, "X position/minutes", 5);
  if (!x) return;
  const std::optional<int32_t> y = AskNumber(state, "Y position/seconds", 5);
  if (!y) return;
  // The first number goes to the high byte and the second is added below it: 3 and 20 give 3 * 256
  // + 20 = 788, or 0x0314. A second number above 255 carries into the high byte. Unsigned
  // arithmetic keeps the multiplication defined for every input.
  state.currentValue =
      static_cast<uint16_t>(static_cast<uint32_t>(*x) * 256u + static_cast<uint32_t>(*y));
}

void AskHeight(EditorState& state) {
  if (state.activePlane != PlaneId::Info) return;
  // Six characters leave room for a minus sign and five digits.
  const std::optional<int32_t> number = AskNumber(state, "Height", 6);
  if (!number) return;
  // The low 16 bits are read as a signed number, so 65531 counts as -5.
  const auto height = static_cast<int16_t>(static_cast<uint16_t>(*number));
  // The base for negative heights is 0x100 higher so that the sum stays in the 0xB0 range: 5 gives
  // 0xB005 and -5 gives 0xB100 - 5 = 0xB0FB. A height of 251 gives 0xB0FB as well.
  const int32_t base = height < 0 ? 0xB100 : 0xB000;
  state.currentValue = static_cast<uint16_t>(base + height);
}

void AskNextLevel(EditorState& state) {
  if (state.activePlane != PlaneId::Info) return;
  const std::optional<int32_t> level = AskNumber(state, "Level number or 255 for game end", 5);
  if (!level) return;
  // Level 3 becomes 0xE203, and 255 becomes 0xE2FF.
  state.currentValue = static_cast<uint16_t>(0xE200u + static_cast<uint32_t>(*level));
}

void AskReplace(EditorState& state) {
  if (RefusedAsLocked(state)) return;
  const std::string prompt = "Replace <" + std::to_string(state.currentValue) + ">";
  const std::optional<int32_t> from = AskNumber(state, prompt.c_str(), 5, state.currentValue);
  if (!from) return;
  const std::optional<int32_t> to = AskNumber(state, "with", 5);
  if (!to) return;
  const size_t replaced =
      ReplaceInActivePlane(state, static_cast<uint16_t>(*from), static_cast<uint16_t>(*to));
  ShowStatusNote(state, std::to_string(replaced) + " cells replaced");
}

// F1 on a page turns to the next; any other key or a button, or F1 on the
// last page, closes the help.
void ShowHelp(EditorState& state) {
  DrawHelpPage(kHelpLines);
  if (MessageAndWait(state, kPressAnyKey) == kKeyF1) {
    const std::vector<std::string> more = MoreHelpTexts();
    DrawHelpPage(PageLines(kMoreHelpHeading, more));
    if (MessageAndWait(state, kPressAnyKey) == kKeyF1) {
      const std::vector<std::string> view(std::begin(kViewHelp), std::end(kViewHelp));
      DrawHelpPage(PageLines(kViewHelpHeading, view));
      MessageAndWait(state, kPressAnyKey);
    }
  }
  MarkScreenChanged(state);
}

void ShowWalkHelp(EditorState& state) {
  DrawHelpPage(kWalkHelpLines);
  MessageAndWait(state, kPressAnyKey);
  MarkScreenChanged(state);
}
