// The status-line prompts of F8 and its shifted forms, status messages and
// the help screen, called directly with queued keys.
#include <functional>

#include "tests/support/editor_fixture.h"

namespace editor_test {
namespace {

// No expected result in the tables below equals 500, so finding 500 afterwards means that the
// prompt stored nothing.
constexpr uint16_t kBefore = 500;

// One run of a prompt. The text is what the status line holds after the prompt has returned, so a
// cancelled prompt still shows what was typed, while a rejected number shows the error in its
// place.
struct PromptCase {
  std::string keys;  // "\x01" stands for the Up key
  uint16_t value;    // kBefore: unchanged
  const char* shown; // status text from x 0 afterwards
};

// Sends the string one character at a time so that the Up key can stand between ordinary ones. In
// a literal, a hex digit right after \x01 would be read as part of the escape, which is why such a
// string has to be split in two, as in "4\x01" "2\r".
void QueueKeys(const std::string& keys) {
  for (char c : keys) {
    if (c == '\x01') {
      Extended(0x48);
    } else {
      Keys(std::string(1, c));
    }
  }
}

class PromptTest : public EditorTest {
 protected:
  // The current value is set last, after EnterDirectly. The plane test further down keeps the same
  // order when it starts afresh after a reset.
  void SetUp() override {
    EditorTest::SetUp();
    EnterDirectly();
    state().currentValue = kBefore;
  }

  // The cases share one editor state with no reset between them, so whatever a prompt may change
  // or read is set again at the top of the loop. A failed EXPECT does not stop the loop: keys left
  // over by one case would be read by the next, so look at the first failing case first.
  void RunCases(PlaneId plane, void (*ask)(EditorState&), const std::vector<PromptCase>& cases) {
    for (const PromptCase& c : cases) {
      SCOPED_TRACE("keys \"" + c.keys + "\"");
      state().activePlane = plane;
      state().currentValue = kBefore;
      state().statusDirty = false;
      // Fills rows 190 to 199 (3200 bytes at 320 a row) with colour 9, so that pixels the prompt
      // fails to clear can be told from the background 0.
      std::fill_n(gGraphics.screen + 190 * 320, 3200, 9);
      QueueKeys(c.keys);
      ask(state());
      EXPECT_EQ(state().currentValue, c.value);
      // Holds for cancelled and rejected input too: the prompt has drawn over the status line
      // whether or not it stored a value.
      EXPECT_TRUE(state().statusDirty);
      const std::string shown = c.shown;
      // Reads one character more than expected. The blank there proves that nothing longer was
      // left behind, such as a deleted digit or the tail of the prompt under the error text.
      EXPECT_EQ(StatusText(0, static_cast<int>(shown.size()) + 1), shown + " ");
      // The bottom right pixel lies beyond the text and was 9 before the call.
      EXPECT_EQ(Pixel(319, 199), 0) << "status line not cleared";
      EXPECT_EQ(script::PendingInput(), 0u);
    }
  }
};

constexpr const char* kInvalid = "Invalid numeric format.";

// The field takes five characters: the sixth digit of 123456 is dropped. The result is cut to 16
// bits, so -1 gives FFFFh and 99999 gives 99999 - 65536 = 34463. A leading blank is accepted but a
// trailing one is not, Backspace in an empty field does nothing, and the Up key adds no character.
TEST_F(PromptTest, EnterId) {
  RunCases(PlaneId::Walls, AskId,
           {
               {"$1F\r", 31, "Enter id: $1F"},
               {" 12\r", 12, "Enter id:  12"},
               {"-1\r", 0xFFFF, "Enter id: -1"},
               {"0\r", 0, "Enter id: 0"},
               {"123456\r", 12345, "Enter id: 12345"},
               {"\b\b7\r", 7, "Enter id: 7"},
               {"12\b8\r", 18, "Enter id: 18"},
               {"4\x01"
                "2\r",
                42, "Enter id: 42"},
               {"99999\r", 99999 & 0xFFFF, "Enter id: 99999"},
               {"12 \r", kBefore, kInvalid},
               {"\r", kBefore, kInvalid},
               {"-\r", kBefore, kInvalid},
               {"1x\r", kBefore, kInvalid},
               {"$\r", kBefore, kInvalid},
               {"5\x1b", kBefore, "Enter id: 5"},
           });
}

// The value is X * 256 + Y in 16 bits with no range check on either part, so a large Y carries
// into X: 1 and 300 give 256 + 300 = 556, which is 2 * 256 + 44. Nothing is stored until both
// numbers are valid: Esc at the second prompt leaves 500, and a bad X ends the dialogue before Y
// is asked.
TEST_F(PromptTest, PositionOrDelay) {
  RunCases(PlaneId::Info, AskPosition,
           {
               {"10\r20\r", 10 * 256 + 20, "Y position/seconds: 20"},
               {"1\r300\r", 2 * 256 + 44, "Y position/seconds: 300"},
               {"-1\r0\r", 0xFF00, "Y position/seconds: 0"},
               {"123456\r654321\r", (12345 * 256 + 65432) & 0xFFFF, "Y position/seconds: 65432"},
               {"10\r\x1b", kBefore, "Y position/seconds: "},
               {"\x1b", kBefore, "X position/minutes: "},
               {"x\r", kBefore, kInvalid},
               {"4\r4.\r", kBefore, kInvalid},
           });
}

// Numbers from 0 up are added to B000h and negative ones to B100h, so 240 and -16 both give B0F0h.
// The sign is judged after the cut to 16 bits, which is how a large positive entry can count as
// negative. This field takes six characters, one more than the id prompt.
TEST_F(PromptTest, Height) {
  RunCases(PlaneId::Info, AskHeight,
           {
               {"-1\r", 0xB100 - 1, "Height: -1"},
               {"240\r", 0xB0F0, "Height: 240"},
               {"-16\r", 0xB0F0, "Height: -16"},
               {"0\r", 0xB000, "Height: 0"},
               {"239\r", 0xB000 + 239, "Height: 239"},
               // 123456 is E240h in 16 bits, -7616: B100h - 7616 = 9340h.
               {"1234567\r", 0x9340, "Height: 123456"},
               {"h\r", kBefore, kInvalid},
               {"\x1b", kBefore, "Height: "},
           });
}

// The number is added to E200h and the sum wraps at 16 bits without a range check: 7999 gives
// 57856 + 7999 - 65536 = 319, which no longer lies in the E200h range.
TEST_F(PromptTest, NextLevel) {
  RunCases(PlaneId::Info, AskNextLevel,
           {
               {"255\r", 0xE200 + 255, "Level number or 255 for game end: 255"},
               {"3\r", 0xE203, "Level number or 255 for game end: 3"},
               {"7999\r", (0xE200 + 7999) & 0xFFFF, "Level number or 255 for game end: 7999"},
               {"123456\r", (0xE200 + 12345) & 0xFFFF, "Level number or 255 for game end: 12345"},
               {"\r", kBefore, kInvalid},
           });
}

// In the wrong plane these prompts must return before reading a key, drawing or marking the status
// line, so the test looks for traces of all three.
TEST_F(PromptTest, InfoPromptsDoNothingInOtherPlanes) {
  for (PlaneId plane : {PlaneId::Walls, PlaneId::Sprites}) {
    for (void (*ask)(EditorState&) : {AskPosition, AskHeight, AskNextLevel}) {
      state().activePlane = plane;
      state().statusDirty = false;
      ClearScreen(9);
      Keys("12\r");
      ask(state());
      EXPECT_EQ(state().currentValue, kBefore);
      // The three keys of "12\r" are all still queued.
      EXPECT_EQ(script::PendingInput(), 3u);
      EXPECT_EQ(Pixel(0, 195), 9);
      EXPECT_FALSE(state().statusDirty);
      // Drops the unread keys, which the next prompt would otherwise find in front of its own.
      testing_support::ResetAll();
      EnterDirectly();
      state().currentValue = kBefore;
    }
  }
}

// The wait of a message ends with a key or a button press or release, not
// with a move. Two equal mouse states stop the flush at its start and at
// its end, so what the wait used up shows in the input left over.
TEST_F(PromptTest, MessageWaitsForAKeyOrAButton) {
  const struct {
    const char* what;
    // The release rows need their button down from the first state on. Otherwise the event would
    // bring no change of buttons and the wait would run on to the final key.
    uint16_t held; // buttons held from the start
    std::function<void()> events;
    size_t left; // input items left after the message
  } cases[] = {
      {"middle press", 0, [] { Mouse(4, 60, 60); }, 2},
      {"right press", 0, [] { Mouse(2, 60, 60); }, 2},
      {"left press", 0, [] { Mouse(1, 60, 60); }, 2},
      {"left release", 1, [] { Mouse(0, 60, 60); }, 2},
      {"right release", 2, [] { Mouse(0, 60, 60); }, 2},
      {"middle release", 4, [] { Mouse(0, 60, 60); }, 2},
      {"a key", 0, [] { Keys("k"); }, 2},
      {"moves only, then the key at the end", 0, [] { Mouse(0, 61, 60); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Most rows leave input behind on purpose, so the queue must be emptied before the next one.
    testing_support::ResetAll();
    EnterDirectly();
    Mouse(c.held, 5, 5); // taken by the first flush
    Mouse(c.held, 5, 5);
    // If a move ended the wait, more input would be left than the table allows.
    Mouse(c.held, 50, 50); // moves
    Mouse(c.held, 60, 60);
    c.events();
    Mouse(0, 60, 60);
    Mouse(0, 60, 60);
    Keys("z");
    StatusMessage(state(), "Look here");
    EXPECT_EQ(StatusText(0, 10), "Look here ");
    // The z is queued last, so it is among the items left wherever the event ended the wait. In
    // the moves-only row z itself has to end the wait, and nothing remains.
    EXPECT_EQ(script::PendingInput(), c.left);
    EXPECT_TRUE(state().statusDirty);
  }
}

TEST_F(PromptTest, HelpScreen) {
  const std::pair<int, const char*> lines[] = {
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
  // Colour 9 over the whole screen makes the later check of a pixel away from the text meaningful.
  ClearScreen(9);
  state().mapDirty = state().statusDirty = false;
  Keys(" ");
  ShowHelp(state());
  for (const auto& [y, text] : lines) {
    const std::string line = text;
    EXPECT_EQ(ReadText(0, y, static_cast<int>(line.size()) + 1), line + " ") << y;
  }
  // The rows stand 7 pixels apart; y 84 is the empty one between the keys and the mouse buttons.
  EXPECT_EQ(ReadText(0, 84, 20), std::string(20, ' '));
  EXPECT_EQ(Pixel(300, 150), 0) << "screen not cleared";
  EXPECT_EQ(StatusText(0, 29), "Press any key to continue... ");
  EXPECT_TRUE(state().mapDirty);
  EXPECT_TRUE(state().statusDirty);
  EXPECT_GE(script::ShowCount(), 0);
  SavePicture("editor_help.png");
}

// F1 on the help screen turns to the page of the editing keys and F1 there
// to the page of zoom and scrolling; any key or button closes a page, and
// a key other than F1 closes the first. Each wait's event stands between
// two pairs of equal mouse states, which stop the flushes before and after
// it (see MessageWaitsForAKeyOrAButton).
TEST_F(PromptTest, HelpScreenFurtherPages) {
  const auto pair = [](uint16_t buttons) {
    Mouse(buttons, 5, 5);
    Mouse(buttons, 5, 5);
  };
  // The closing pair has no button down, so this serves for key events. A button press needs a
  // closing pair with the button still held, or the release would come in as a further change.
  const auto wait = [&](const std::function<void()>& event) {
    pair(0);
    event();
    pair(0);
  };
  const auto f1 = [] { Extended(0x3B); };
  const auto x = [] { Keys("x"); };
  const struct {
    const char* what;
    std::function<void()> queue;
    int page; // the page shown last, from 1
  } cases[] = {
      {"F1 then a key",
       [&] {
         wait(f1);
         wait(x);
       },
       2},
      {"F1 then a button",
       [&] {
         wait(f1);
         pair(0);
         Mouse(1, 5, 5);
         // Repeats the pressed state, so the flush after the press meets two equal states with the
         // button still down.
         pair(1);
       },
       2},
      {"F1 twice, then a key",
       [&] {
         wait(f1);
         wait(f1);
         wait(x);
       },
       3},
      {"F1 three times",
       [&] {
         wait(f1);
         wait(f1);
         // The third F1 closes the last page like any other key; the pages do not start over.
         wait(f1);
       },
       3},
      {"another key closes the first page", [&] { wait(x); }, 1},
  };
  // Every editing key in full with Esc's two meanings; then zoom and the
  // list's keys.
  const std::vector<std::pair<int, std::string>> second = {
      {0, "More keys"},
      {7, "  B              Brush: draw object (a stroke joins the points it passes)"},
      {14, "  E              Eraser: clear cells"},
      {21, "  F              Fill: fill the area of equal cells under the cursor"},
      {28, "  P              Shape fill: drag a rectangle and fill it"},
      {35, "  L              Line: drag a straight line and draw it"},
      {42, "  R              Select: drag a rectangle"},
      {49, "  Ctrl-Z         Undo"},
      {56, "  Ctrl-Y         Redo (also Ctrl-Shift-Z)"},
      {91, "  Delete         Clear selection in active plane"},
      {98, "  Ctrl-H         Replace a value in the active plane (in the selection, if any)"},
      {105, "  Shift-F3 F4 F5 Lock or unlock walls, sprites, info (locked: no edit)"},
      {119, "  W              Walk the level from the cell under the cursor (F1 there)"},
      {133, "  Esc: leave the editor (after a pending drag, paste or selection)"},
  };
  const std::vector<std::pair<int, std::string>> third = {
      {0, "Zoom and scrolling"},
      {7, "  + or =        Zoom in: 2, 4, 8, 16 pixels a cell (also Ctrl-wheel up)"},
      {14, "  -             Zoom out (also Ctrl-wheel down)"},
      {21, "  Cursor keys   One cell"},
      {42, "  Mouse wheel   Three rows a notch; a screen edge scrolls"},
      {49, "                "},
      {56, "Object list (F7): Up Down one row, PgUp PgDn twelve, Home first,"},
      {63, "  End last twelve, mouse wheel three a notch, Esc leaves"},
  };
  // One line is enough to recognise the first page, since the HelpScreen test checks its full
  // text.
  const std::vector<std::pair<int, std::string>> first = {{7, "  F1  Show this help screen"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    EnterDirectly();
    // Cleared after the entry, so that the flags found set at the end come from ShowHelp.
    state().mapDirty = state().statusDirty = false;
    c.queue();
    script::PushKey('y'); // for the editor to read next
    ShowHelp(state());
    // The y stands behind the last closing pair and must survive: the flush on leaving may not
    // swallow a key meant for the editor.
    EXPECT_EQ(script::PendingInput(), 2u);
    const auto& lines = c.page == 3 ? third : c.page == 2 ? second : first;
    for (const auto& [y, text] : lines)
      EXPECT_EQ(ReadText(0, y, static_cast<int>(text.size()) + 1), text + " ");
    // The pictures are chosen by the case's description, so rewording one in the table silently
    // stops its picture from being saved.
    if (std::string(c.what) == "F1 twice, then a key") SavePicture("editor_help_view.png");
    if (std::string(c.what) == "F1 then a key") SavePicture("editor_help_more.png");
    EXPECT_EQ(StatusText(0, 29), "Press any key to continue... ");
    EXPECT_TRUE(state().mapDirty);
    EXPECT_TRUE(state().statusDirty);
  }
}

} // namespace
} // namespace editor_test
