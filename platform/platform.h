// The platform layer: stand-ins for the DOS console and keyboard services,
// the BIOS video modes, the VGA DAC, the mouse driver and the free-memory
// figure. Everything above this folder reaches the machine only through
// these functions.
//
// Design notes:
// - Two backends implement this header: the host one (terminal + SDL2
//   window, linked into the `vexlan` executable) and the script one (a
//   headless stand-in that tests drive, see script.h). Which one a program
//   uses is decided when it is linked.
// - End of input (a closed pipe or terminal, a closed graphics window, an
//   exhausted test script) is not an error: every further key read returns
//   Escape (27) and InputEnded() turns true. Loops that would ask again after
//   an Escape test InputEnded() so that the program ends as after Quit.
// - ShiftFlags() is the keys held now together with those that were held
//   with the key byte read last, which count until the next KeyWaiting or
//   ReadKeyByte call: Ctrl-Shift-Z reads as 26 (as Ctrl-Z does) with Shift
//   and Ctrl set, even when the keys were let go before the program read
//   it. Ctrl with a letter gives its control code (Ctrl-A 1 .. Ctrl-Z 26)
//   whatever else is held but Alt. The graphics window knows the keys held;
//   a terminal tells only what its bytes imply (Ctrl with a control code,
//   Shift with a capital letter, the modifiers that a function or cursor
//   key's sequence names), so there nothing counts as held between keys.
// - The mouse wheel is counted, not sampled: MouseTakeWheel() hands out the
//   notches turned since it was last called, however many polls lay
//   between, so a quick spin is never lost.
// - The window title is the program's own text, often with a level name
//   read from a file in it; the window shows it as valid UTF-8, whatever the
//   file held.
// - Memory: every allocation made through operator new is counted
//   (memory.cpp). FreeMemory() is a fixed budget taken once at the first call
//   minus the bytes held now, so differences between two figures are exactly
//   the bytes the program allocated in between. An allocation beyond the
//   budget, or one that the system refuses, ends the process with exit
//   code 203 after the terminal has been restored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// ---- Text console -------------------------------------------------------
void ConsoleClear();                      // clear screen, cursor top-left
void ConsolePrint(std::string_view text); // print text at the cursor
void ConsoleLineEnd();                    // cursor to the start of the next line
void ConsoleBackspace();                  // cursor one column left, no erase
void ConsoleColumn(int column);           // cursor to this column (1-based) of the current line
// Shows what was printed at once; the console otherwise sends it before the
// next key is waited for, which is all a dialogue needs.
void ConsoleFlush();
// Prints text that was read from a file (a level or lump name, a line of a
// settings or definition file, a file name from the settings). On a
// terminal every control character in it (0-31, 127, and 128-159 as a byte
// or as a UTF-8 character) is shown as '?', so that such text can neither
// move the cursor nor send the terminal a command, while well-formed UTF-8
// characters stay whole; elsewhere the bytes are written unchanged.
void ConsolePrintFileText(std::string_view text);
// True when the console is a terminal that a person reads (not a pipe, a
// file or a test's transcript): for lines meant only for a person.
bool ConsoleIsTerminal();

// ---- Keyboard service ---------------------------------------------------
// The same byte stream serves the text console and the graphics screens:
// while graphics mode is on the bytes come from the graphics window and,
// when standard input is a terminal, from the terminal too (one keyboard:
// what is typed there while the window is up is a key of the window and
// never waits for a later question); otherwise from the terminal. An
// extended key is 0 followed by its PC scan code.
// Never waits for a key. In graphics mode it paces the loop that polls it
// to 70 passes a second, and a loop at rest (nothing held, queued, shown
// late or moving, a whole quiet tick gone by) waits there for the next
// event instead, so an idle screen takes no processor time; time-based
// work reads TickMilliseconds, never counts polls.
bool KeyWaiting();
uint8_t ReadKeyByte(); // blocks until a byte is there
bool InputEnded();     // true once the input source has ended (see notes)

// The shift flags, as the BIOS keeps them in its shift flags byte (INT 16h
// function 02h); the lock bits above these are always 0.
constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
uint8_t ShiftFlags(); // see the notes
// Whether the key of this PC scan code (a cursor key: kScanUp, kScanDown,
// kScanLeft, kScanRight) is held down now in the graphics window; never
// without one, since a terminal tells no key's release.
bool KeyHeld(uint8_t scanCode);

// ---- Video --------------------------------------------------------------
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

// Mode 0x13 opens (or shows) the graphics window, mode 0x03 hides it; both
// clear the wheel count and the button changes, and 0x13 clears screen
// memory. Returns false when mode 0x13 cannot be entered (no display; the
// one-line reason has then been printed on the console and the caller
// gives up) and for every other mode.
bool SetVideoMode(uint8_t mode);
uint8_t* ScreenMemory(); // the 64,000-byte mode 13h screen, row after row
// The graphics window's title ("Vexlan Editor" until set), kept for the
// window when it opens later. It may come from a file (a level name): bytes
// that are not valid UTF-8, and control characters, show as '?'.
void SetWindowTitle(std::string_view title);
// Loads DAC registers first..first+count-1 from red, green, blue triples,
// keeping the low six bits of each; registers outside 0..255 are skipped.
void SetDacRegisters(int first, int count, const uint8_t* rgb);

// ---- Mouse driver -------------------------------------------------------
void MouseReset();    // function 0: pointer hidden, show count -1
void MouseLightPen(); // function 0Dh
void MouseShow();     // function 1: count + 1 (never above 0); shown at 0
void MouseHide();     // function 2: count - 1
struct MouseStatus {
  uint16_t buttons; // bit 0 left, bit 1 right, bit 2 middle
  uint16_t x;       // 0..639
  uint16_t y;       // 0..199
};
MouseStatus MouseRead(); // function 3
// True while the pointer is over the picture and the window has the pointer
// focus. Off the picture, MouseRead goes on giving the last position seen
// on it, so that nothing above this layer takes a pointer resting somewhere
// else for one resting on an edge.
bool MouseOnPicture();
// The buttons word just after each press or release, oldest first, one per
// call; none once every change has been taken. A press and its release that
// both fall between two polls come as two words, where MouseRead shows
// neither. Changes left untaken while nobody polls the mouse (a dialogue
// waiting for a key) are dropped after a short while.
std::optional<uint16_t> MouseTakeButtonChange();
// The same change with the pointer position at which it happened (the
// driver's press and release information): the buttons word just after it,
// x 0..639, y 0..199. Both functions take from the one queue of changes.
std::optional<MouseStatus> MouseTakeButtonEvent();
// What the pointer did next, from the same queue: the oldest change or
// position reported while a button was held (buttons: the word then) not
// yet taken, whichever it is, or, once none is left, the pointer as it is now
// (MouseRead, read in the same look at the events as the queue). A loop that
// takes only these sees every held position and change in the order they
// happened, however the events fall between its takes: none is passed over.
// Taking a change with MouseTakeButtonEvent drops the held positions before
// it. Between two changes at most kMostHeldPositions are kept: beyond that
// the newest takes the place of the last one kept.
constexpr size_t kMostHeldPositions = 256;
struct PointerReport {
  enum class Kind : uint8_t { kChange, kHeld, kNow };
  Kind kind;
  MouseStatus status; // the buttons word just after a change, or then
};
PointerReport MouseTakePointerReport();
// The wheel notches turned since the last call: positive away from the user
// (up), negative toward the user (down). Entering or leaving graphics mode
// starts the count afresh.
int MouseTakeWheel();

// ---- Time ---------------------------------------------------------------
// A millisecond count from an arbitrary start, for paces set per second.
// It wraps around after 2^32 ms; take differences in unsigned arithmetic.
uint32_t TickMilliseconds();

// ---- Memory and process -------------------------------------------------
int32_t FreeMemory();     // bytes the program can still allocate
int64_t AllocatedBytes(); // bytes held by operator new right now
// Makes the pages under `bytes` present and writable at once, as a write to
// each would, without changing a byte: for a fresh buffer that a read is
// about to fill, whose pages would otherwise be faulted in one at a time
// inside the read (several times slower). Does nothing where the system
// cannot.
void PreparePages(std::span<uint8_t> bytes);
[[noreturn]] void ExitProgram(int code); // restores the console, ends the process
// Exit code 203; a program of the batch backend may set another line and
// code (platform/out_of_memory.h).
[[noreturn]] void OutOfMemory();

} // namespace platform
