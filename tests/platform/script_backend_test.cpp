// The script backend's documented behaviour, on which the other modules'
// tests rely.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/script.h"

namespace {

class ScriptBackend : public testing::Test {
 protected:
  // The backend's state is global to the process, so keys, flags or a title left by one test would
  // otherwise reach the next.
  void SetUp() override { script::Reset(); }
};

TEST_F(ScriptBackend, OneMouseStatePerKeyboardPollWhenTheLoopReadsTheMouse) {
  // Pushed x is in pixels, while MouseRead reports twice that: 10 is read as 20 and 30 as 60. The
  // y value is not scaled.
  script::PushMouse(1, 10, 20);
  script::PushMouse(0, 30, 40);
  script::PushKeys("k");
  // Pass 1: the mouse read takes the first state, the poll does not take
  // the second.
  EXPECT_EQ(platform::MouseRead().x, 20);
  // The second mouse state still stands before the key in the queue, so no key is reported yet.
  EXPECT_FALSE(platform::KeyWaiting());
  // Pass 2: the second state; then the key.
  const platform::MouseStatus second = platform::MouseRead();
  EXPECT_EQ(second.buttons, 0);
  EXPECT_EQ(second.x, 60);
  EXPECT_EQ(second.y, 40);
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKeyByte(), 'k');
  EXPECT_EQ(script::PendingInput(), 0u);
}

TEST_F(ScriptBackend, KeyPollsAloneStillMovePastMouseStates) {
  script::PushMouse(2, 5, 6);
  script::PushMouse(4, 7, 8);
  script::PushExtended(0x48);
  EXPECT_FALSE(platform::KeyWaiting()); // each poll applies one state itself
  // The first poll applied (5, 6) and this one applies (7, 8), which brings the key to the front.
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::MouseRead().buttons, 4);
  // An extended key is read as two bytes, a zero and then its scan code.
  EXPECT_EQ(platform::ReadKeyByte(), 0);
  EXPECT_EQ(platform::ReadKeyByte(), 0x48);
}

TEST_F(ScriptBackend, ReadKeyByteAppliesEveryMouseStateBeforeTheKey) {
  script::PushMouse(1, 1, 1);
  script::PushMouse(2, 3, 4);
  script::PushKeys("z");
  // The read passes both mouse states on its way to the key, so only the later one can still be
  // seen: x 3 is reported as 6.
  EXPECT_EQ(platform::ReadKeyByte(), 'z');
  const platform::MouseStatus last = platform::MouseRead();
  EXPECT_EQ(last.buttons, 2);
  EXPECT_EQ(last.x, 6);
  EXPECT_EQ(last.y, 4);
}

TEST_F(ScriptBackend, AnEmptyQueueIsEndedInputUntilMoreIsPushed) {
  script::PushKeys("a");
  EXPECT_FALSE(platform::InputEnded());
  EXPECT_EQ(platform::ReadKeyByte(), 'a');
  // Ended input counts as a waiting key and reads as Esc however often it is asked, so a loop that
  // waits for a key goes on instead of hanging.
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_TRUE(platform::InputEnded());
  EXPECT_EQ(platform::ReadKeyByte(), 27);
  EXPECT_EQ(platform::ReadKeyByte(), 27);
  script::PushKeys("b");
  EXPECT_FALSE(platform::InputEnded());
  EXPECT_EQ(platform::ReadKeyByte(), 'b');
}

TEST_F(ScriptBackend, WheelTurnsAreMouseStatesThatKeepThePointer) {
  script::PushMouse(1, 10, 20);
  script::PushWheel(2);
  script::PushWheel(-3);
  script::PushKeys("k");
  script::PushWheel(1);
  EXPECT_EQ(platform::MouseTakeWheel(), 0) << "the first state is a move";
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(platform::MouseTakeWheel(), 2) << "one mouse state per poll";
  // No poll lies between the two calls, so this one applies no further state: the 2 is not
  // reported twice and the -3 stays queued.
  EXPECT_EQ(platform::MouseTakeWheel(), 0);
  EXPECT_FALSE(platform::KeyWaiting());
  const platform::MouseStatus s = platform::MouseRead();
  EXPECT_EQ(s.buttons, 1);
  EXPECT_EQ(s.x, 20);
  EXPECT_EQ(s.y, 20);
  EXPECT_EQ(platform::ReadKeyByte(), 'k');
  // The -3 that MouseRead applied was kept; the 1 comes with this call.
  EXPECT_EQ(platform::MouseTakeWheel(), -2);
  EXPECT_EQ(script::PendingInput(), 0u);
  script::PushWheel(5);
  // Reset must drop the queued 5 too, or the next call would return it.
  script::Reset();
  EXPECT_EQ(platform::MouseTakeWheel(), 0);
}

TEST_F(ScriptBackend, QueuedShiftFlagsTakeEffectWithTheItemAfterThem) {
  constexpr uint8_t kCtrlShift = platform::kCtrl | platform::kShiftLeft;
  script::PushKey(26);
  script::PushShiftFlags(kCtrlShift);
  script::PushKey(26);
  script::PushShiftFlags(platform::kShiftRight);
  script::PushMouse(1, 10, 10); // a Shift-click
  script::PushShiftFlags(0);
  script::PushKeys("x");
  EXPECT_EQ(platform::ReadKeyByte(), 26);
  EXPECT_EQ(platform::ShiftFlags(), 0) << "Ctrl-Z";
  EXPECT_TRUE(platform::KeyWaiting()) << "a flags change is no input of its own";
  EXPECT_EQ(platform::ShiftFlags(), 0) << "not before its key is read";
  EXPECT_EQ(platform::ReadKeyByte(), 26);
  EXPECT_EQ(platform::ShiftFlags(), kCtrlShift) << "Ctrl-Shift-Z";
  // MouseRead applies the click together with the flags queued before it, which replace Ctrl-Shift
  // by the right Shift alone.
  EXPECT_EQ(platform::MouseRead().buttons, 1);
  EXPECT_EQ(platform::ShiftFlags(), platform::kShiftRight);
  EXPECT_EQ(platform::ReadKeyByte(), 'x');
  EXPECT_EQ(platform::ShiftFlags(), 0);
  script::PushShiftFlags(platform::kAlt); // nothing after it: it applies as the input ends
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_TRUE(platform::InputEnded());
  EXPECT_EQ(platform::ShiftFlags(), platform::kAlt);
  // Unlike the queued form, this takes effect at once, with no input item to carry it.
  script::SetShiftFlags(platform::kCtrl);
  EXPECT_EQ(platform::ShiftFlags(), platform::kCtrl);
  script::Reset();
  EXPECT_EQ(platform::ShiftFlags(), 0);
}

TEST_F(ScriptBackend, TranscriptMarksAndColumnPadding) {
  platform::ConsolePrint("ab");
  // Columns count from 1. After "ab" the cursor is in column 3, so reaching 5 takes two spaces;
  // "c" then moves it to 6.
  platform::ConsoleColumn(5);
  platform::ConsolePrint("c");
  platform::ConsoleColumn(3); // already past it: nothing
  // The mark moves the cursor back from 6 to 5, so column 7 needs two spaces again. A line end and
  // a clear both return it to column 1.
  platform::ConsoleBackspace();
  platform::ConsoleColumn(7);
  platform::ConsoleLineEnd();
  platform::ConsoleColumn(2);
  platform::ConsoleClear();
  platform::ConsolePrint("x\n");
  platform::ConsoleColumn(3);
  EXPECT_EQ(script::Transcript(), "ab  c\b  \n \fx\n  ");
}

TEST_F(ScriptBackend, VideoDacAndPointerCount) {
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  EXPECT_EQ(script::VideoMode(), 0x13);
  EXPECT_EQ(script::GraphicsEntries(), 1);
  // The last pixel: 319 + 199 * 320 = 63999.
  platform::ScreenMemory()[319 + 199 * 320] = 7;
  EXPECT_EQ(script::Screen()[63999], 7);
  const uint8_t rgb[] = {1, 2, 3, 61, 62, 63};
  // Registers 254 and 255 fill bytes 762 to 767. The count of 3 must be cut to 2, since the source
  // holds six bytes and the DAC ends at 767.
  platform::SetDacRegisters(254, 3, rgb); // the third register does not exist
  EXPECT_EQ(script::Dac()[254 * 3], 1);
  EXPECT_EQ(script::Dac()[767], 63);
  platform::MouseReset();
  EXPECT_EQ(script::ShowCount(), -1);
  platform::MouseShow();
  platform::MouseShow();
  // The count rises from -1 to 0 and the second show leaves it there. Two hides then give -2, and
  // one show gives -1.
  EXPECT_EQ(script::ShowCount(), 0);
  platform::MouseHide();
  platform::MouseHide();
  platform::MouseShow();
  EXPECT_EQ(script::ShowCount(), -1);
  EXPECT_TRUE(platform::SetVideoMode(0x03));
  script::SetDisplayAvailable(false);
  EXPECT_FALSE(platform::SetVideoMode(0x13));
  // A refused mode change leaves the earlier mode in force.
  EXPECT_EQ(script::VideoMode(), 0x03);
  EXPECT_EQ(script::Transcript(), "No graphics display available.\n");
}

TEST_F(ScriptBackend, TheWindowTitleIsKeptAsGivenUntilReset) {
  EXPECT_EQ(script::WindowTitle(), "");
  platform::SetWindowTitle("Vexlan Editor - Caf\xe9");
  // Mode changes in either direction must leave the title alone, including its byte above 127.
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  ASSERT_TRUE(platform::SetVideoMode(0x03));
  EXPECT_EQ(script::WindowTitle(), "Vexlan Editor - Caf\xe9");
  script::Reset();
  EXPECT_EQ(script::WindowTitle(), "");
}

TEST_F(ScriptBackend, ItsQueueAndTranscriptAreNotCountedAsTheProgramsMemory) {
  const int64_t before = platform::AllocatedBytes();
  for (int k = 0; k < 3000; ++k) script::PushKey(static_cast<uint8_t>('a' + k % 26));
  script::PushMouse(1, 2, 3);
  for (int k = 0; k < 2000; ++k) platform::ConsolePrint("a line that the transcript keeps");
  // The padding is text in the transcript as well, so it must stay out of the count like the
  // printed lines.
  platform::ConsoleColumn(500);
  platform::SetWindowTitle(std::string(200, 't'));
  EXPECT_EQ(platform::AllocatedBytes(), before);
  while (script::PendingInput() > 0) platform::ReadKeyByte();
  script::Reset();
  // Freeing uncounted storage must not lower the figure either.
  EXPECT_EQ(platform::AllocatedBytes(), before);
}

} // namespace
