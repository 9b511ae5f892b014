// The integer syntax and the settings file "vexlan.ini".
#include "startup/settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "core/parse_integer.h"
#include "platform/script.h"
#include "shell/program_state.h"
#include "shell/report.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::string_literals;

// One row of a ParseInteger table. The value is optional because an empty optional is the parser's
// sign of refusal, which leaves 0 and -1 free as ordinary results.
struct IntegerCase {
  const char* text;
  std::optional<int32_t> value;
};

// Decimal text has to fit the signed range, but hexadecimal text gives a 32-bit pattern read as
// two's complement: $80000000 is INT32_MIN and $FFFFFFFF is -1. A minus sign then negates that
// value, so -$FFFFFFFF gives 1, and -$80000000 stays INT32_MIN because its negation does not fit
// and wraps.
TEST(ParseIntegerTest, AcceptsDecimalAndHexadecimalWithinThirtyTwoBits) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"5", 5},
      {"   5", 5},
      {"+5", 5},
      {"-3", -3},
      {"-0", 0},
      {"  -12", -12},
      {"0000000000000000000000042", 42},
      {"2147483647", INT32_MAX},
      {"+2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$10", 16},
      {"$ff", 255},
      {"$aBcD", 0xABCD},
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"$00000000000FFFFFFFF", -1}, // leading zeros are not significant bits
      {"+$10", 16},
      {"-$1", -1},
      {"-$80000000", INT32_MIN},
      {"-$FFFFFFFF", 1},
      {"-$7FFFFFFF", -INT32_MAX},
      {" $10", 16},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << "'" << c.text << "'";
  }
}

// Spaces may only lead: one after the sign, after $ or after the last digit refuses the whole
// text, and a leading tab does not count as a space. The sign goes before $, so $-5 fails where
// -$1 passes. Overflow is refused, not clamped: 2147483648 is one too many, and $100000000 needs a
// 33rd bit.
TEST(ParseIntegerTest, RefusesEverythingElse) {
  const char* cases[] = {
      "",
      "   ",
      "+",
      "-",
      "$",
      "-$",
      "+-5",
      "- 5",
      "5 ",
      "\t5",
      "1x",
      "1.5",
      "0x10",
      "$-5",
      "$ 5",
      "5$",
      "$g",
      "$FFFFFFFFx",
      "2147483648",
      "-2147483649",
      "+2147483648",
      "4294967296",
      "99999999999999999999999999999999999999",
      "-99999999999999999999999999999999999999",
      "$100000000",
      "-$100000000",
      "$FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
  };
  for (const char* text : cases) {
    EXPECT_EQ(ParseInteger(text), std::nullopt) << "'" << text << "'";
  }
  EXPECT_EQ(ParseInteger(nullptr), std::nullopt);
}

struct SettingsCase {
  const char* what;
  // An empty string is not the same as none: it stands for a file of zero bytes, which reads
  // without a problem, while none leads to the open error.
  std::optional<std::string> file; // none: no settings file
  std::string wadFilename;
  bool createGameLevels;
  int32_t gameFlags;
  int32_t combatFlags;
  // Everything printed for the case: the faulty line if there is one, then the message, each ended
  // by a newline. It is empty when the read has no problem.
  std::string output;
};

// Longer than the 255 characters examined per line, so a line holding all of it is cut. The quoted
// key WadFilename, a space and the opening quote take 15 characters, which leaves 240 x's before
// the cut and no closing quote. With 239 x's the closing quote is the 255th character and the line
// is accepted.
const std::string kLong(300, 'x');

// A fault keeps the values of earlier lines and loses the later ones: with the bad Colour line
// third, GameFlags 3 and CombatFlags 4 stand, but late.wad is not taken. Within a line the quotes
// and the presence of a value are checked before the key's name, which is why an unknown key
// without a value gives the missing value message.
TEST(ReadSettingsTest, AppliesTheFileUpToItsFirstFaultyLine) {
  const std::string mustStart = "Arguments must start with '\"'.\n";
  const std::string mustEnd = "Arguments must end with '\"'.\n";
  // The row with a NUL uses the s suffix, since a plain literal converted to std::string would end
  // at the NUL and test an unclosed quote instead. A leading space is fine in GameFlags, which
  // takes a number, but CreateGameLevels refuses " 1" and keeps the earlier 0.
  const SettingsCase cases[] = {
      {"no file", std::nullopt, "zuzezad.wad", true, 1, 0, "Error opening file 'vexlan.ini'.\n"},
      {"empty file", "", "zuzezad.wad", true, 1, 0, ""},
      {"every key",
       "\"WadFilename\" \"game.wad\"\r\n\"CreateGameLevels\" \"0\"\r\n"
       "\"GameFlags\" \"$10\"\r\n\"CombatFlags\" \"-3\"\r\n",
       "game.wad", false, 16, -3, ""},
      {"keys without case, spaces and a tab before the value",
       "\"wadfilename\"  \t\"c:\\games\\my.wad\"\r\n\"GAMEFLAGS\" \"2\"\r\n", "c:\\games\\my.wad",
       true, 2, 0, ""},
      {"no space between the arguments", "\t \"GameFlags\"\"7\"\r\n", "zuzezad.wad", true, 7, 0,
       ""},
      {"comment, blank and empty lines",
       "; settings\r\n   \t \r\n\r\n\"GameFlags\" \"3\"\r\n  ;\"GameFlags\" \"4\"\r\n",
       "zuzezad.wad", true, 3, 0, ""},
      {"text after the value is not examined",
       "\"GameFlags\" \"3\" ; note\r\n\"CombatFlags\" \"4\"\"junk\" x \"\r\n", "zuzezad.wad", true,
       3, 4, ""},
      {"empty value empties WadFilename", "\"WadFilename\" \"\"\r\n", "", true, 1, 0, ""},
      {"a later line wins", "\"GameFlags\" \"3\"\r\n\"GameFlags\" \" 5\"\r\n", "zuzezad.wad", true,
       5, 0, ""},
      {"eight hex digits", "\"GameFlags\" \"$FFFFFFFF\"", "zuzezad.wad", true, -1, 0, ""},
      {"space after the number", "\"GameFlags\" \"5 \"\r\n", "zuzezad.wad", true, 1, 0,
       "\"GameFlags\" \"5 \"\nInvalid numeric format.\n"},
      {"empty number", "\"CombatFlags\" \"\"", "zuzezad.wad", true, 1, 0,
       "\"CombatFlags\" \"\"\nInvalid numeric format.\n"},
      {"2^31", "\"GameFlags\" \"2147483648\"", "zuzezad.wad", true, 1, 0,
       "\"GameFlags\" \"2147483648\"\nInvalid numeric format.\n"},
      {"NUL inside a number", "\"GameFlags\" \"5\0x\""s, "zuzezad.wad", true, 1, 0,
       "\"GameFlags\" \"5\0x\"\nInvalid numeric format.\n"s},
      {"CreateGameLevels yes", "\"CreateGameLevels\" \"yes\"", "zuzezad.wad", true, 1, 0,
       "\"CreateGameLevels\" \"yes\"\nInvalid option value.\n"},
      {"CreateGameLevels 1 after 0", "\"CreateGameLevels\" \"0\"\r\n\"createGAMElevels\" \"1\"",
       "zuzezad.wad", true, 1, 0, ""},
      {"CreateGameLevels with a space", "\"CreateGameLevels\" \"0\"\r\n\"CreateGameLevels\" \" 1\"",
       "zuzezad.wad", false, 1, 0, "\"CreateGameLevels\" \" 1\"\nInvalid option value.\n"},
      {"unquoted key on the first line", "GameFlags \"3\"\r\n\"GameFlags\" \"4\"\r\n",
       "zuzezad.wad", true, 1, 0, "GameFlags \"3\"\n" + mustStart},
      {"unquoted value", "\"GameFlags\" 3\r\n", "zuzezad.wad", true, 1, 0,
       "\"GameFlags\" 3\n" + mustStart},
      {"value without its closing quote", "\"GameFlags\" \"3", "zuzezad.wad", true, 1, 0,
       "\"GameFlags\" \"3\n" + mustEnd},
      {"key without its closing quote", "\"GameFlags", "zuzezad.wad", true, 1, 0,
       "\"GameFlags\n" + mustEnd},
      {"error on the third line stops the reading",
       "\"GameFlags\" \"3\"\r\n\"CombatFlags\" \"4\"\r\n\"Colour\" \"red\"\r\n"
       "\"WadFilename\" \"late.wad\"\r\n",
       "zuzezad.wad", true, 3, 4, "\"Colour\" \"red\"\nInvalid option name.\n"},
      {"empty key", "\"\" \"x\"", "zuzezad.wad", true, 1, 0, "\"\" \"x\"\nInvalid option name.\n"},
      {"unknown key without value", "\"Colour\"\r\n", "zuzezad.wad", true, 1, 0,
       "\"Colour\"\nValue argument missing.\n"},
      {"unknown key with a quote error in the value", "\"Colour\" red", "zuzezad.wad", true, 1, 0,
       "\"Colour\" red\n" + mustStart},
      {"known key and only a comment", "\"GameFlags\" ; none\r\n", "zuzezad.wad", true, 1, 0,
       "\"GameFlags\" ; none\nValue argument missing.\n"},
      // Line ends: CR, CR LF, and LF as an ordinary character.
      {"CR alone ends a line", "\"GameFlags\" \"2\"\r\"CombatFlags\" \"5\"\r", "zuzezad.wad", true,
       2, 5, ""},
      {"LF after CR belongs to the line end", "\"GameFlags\" \"2\"\r\n\"CombatFlags\" \"5\"",
       "zuzezad.wad", true, 2, 5, ""},
      {"LF alone is an ordinary character", "\"GameFlags\" \"2\"\n\"CombatFlags\" \"5\"\n",
       "zuzezad.wad", true, 2, 0, ""},
      {"LF LF after CR: the second starts the next line", "\"GameFlags\" \"2\"\r\n\n\"x\"",
       "zuzezad.wad", true, 2, 0, "\n\"x\"\n" + mustStart},
      {"Ctrl-Z ends the file", "\"GameFlags\" \"2\"\r\n\x1a\"CombatFlags\" \"5\"\r\n",
       "zuzezad.wad", true, 2, 0, ""},
      {"Ctrl-Z inside a line", "\"GameFlags\" \"2\"\x1a\r\n\"CombatFlags\" \"5\"", "zuzezad.wad",
       true, 2, 0, ""},
      {"Ctrl-Z inside a value", "\"GameFlags\" \"2\x1a\"", "zuzezad.wad", true, 1, 0,
       "\"GameFlags\" \"2\n" + mustEnd},
      // Only the first 255 characters of a line are examined.
      {"cut inside the value", "\"WadFilename\" \"" + kLong + "\"\r\n\"GameFlags\" \"9\"",
       "zuzezad.wad", true, 1, 0, "\"WadFilename\" \"" + kLong.substr(0, 240) + "\n" + mustEnd},
      {"the rest of a long line is skipped",
       "\"GameFlags\" \"9\"" + kLong + "\"\r\n\"CombatFlags\" \"8\"\r\n", "zuzezad.wad", true, 9, 8,
       ""},
      {"value ending at the 255th character",
       "\"WadFilename\" \"" + kLong.substr(0, 239) + "\"\r\n", kLong.substr(0, 239), true, 1, 0,
       ""},
      {"LF-only file: the second key lies beyond the cut",
       "\"GameFlags\" \"2\"" + kLong + "\n\"CombatFlags\" \"5\"\n", "zuzezad.wad", true, 2, 0, ""},
  };
  for (const SettingsCase& c : cases) {
    testing_support::ResetAll();
    // A new directory for each row, so that a vexlan.ini is present only if the row writes one.
    testing_support::TempDir dir;
    // Values left from before must not survive: the defaults come first.
    gProgram.options = Options{"old.wad", false, 77, 88};
    if (c.file) testing_support::WriteFile("vexlan.ini", *c.file);
    const SettingsRead read = ReadSettings();
    // The read itself prints nothing; this call produces the output that the row is compared with.
    if (read.problem) PrintError(*read.problem); // as start-up prints it
    // The options are taken over even after a problem, since they hold the defaults plus whatever
    // was read before the faulty line.
    gProgram.options = read.options;
    EXPECT_EQ(gProgram.options.wadFilename, c.wadFilename) << c.what;
    EXPECT_EQ(gProgram.options.createGameLevels, c.createGameLevels) << c.what;
    EXPECT_EQ(gProgram.options.gameFlags, c.gameFlags) << c.what;
    EXPECT_EQ(gProgram.options.combatFlags, c.combatFlags) << c.what;
    EXPECT_EQ(script::Transcript(), c.output) << c.what;
  }
}

TEST(ReadSettingsTest, AFileThatOpensButCannotBeReadIsTheReadError) {
  testing_support::ResetAll();
  testing_support::TempDir dir;
  // On Linux this opens normally and fails at the first read, because nothing is mapped at address
  // 0 of the process. That separates the read error from the open error that a missing file gives.
  std::filesystem::create_symlink("/proc/self/mem", "vexlan.ini"); // fails at address 0
  // Each value differs from its default, so one that leaked into the result would fail the checks
  // below.
  gProgram.options = Options{"old.wad", false, 77, 88};
  const SettingsRead read = ReadSettings();
  ASSERT_TRUE(read.problem);
  EXPECT_EQ(read.problem->kind, ErrorKind::Read);
  EXPECT_EQ(read.problem->file, "vexlan.ini");
  // No newline at the end: the message is stored bare, and the line end appears only when
  // PrintError prints it.
  EXPECT_EQ(read.problem->message, "Error reading from file 'vexlan.ini'.");
  gProgram.options = read.options;
  EXPECT_EQ(gProgram.options.wadFilename, "zuzezad.wad");
  EXPECT_TRUE(gProgram.options.createGameLevels);
  EXPECT_EQ(gProgram.options.gameFlags, 1);
  EXPECT_EQ(gProgram.options.combatFlags, 0);
}

} // namespace

// The problem of the settings file as a value: its kind, the file, the
// message and the faulty line as read.
TEST(ReadSettingsTest, ProblemsAreReturnedWithTheirKindAndLine) {
  const struct {
    std::optional<std::string> file; // none: no settings file
    ErrorKind kind;
    std::string message;
    // The line without its CR LF, and only that line: in the second row the good first line is not
    // part of it. Empty when the file could not be opened, as no line was read.
    std::string faultyLine;
    // The errno value of the failed open, or 0 for a syntax error, where no system call failed.
    int systemError;
  } cases[] = {
      {std::nullopt, ErrorKind::Open, "Error opening file 'vexlan.ini'.", "", ENOENT},
      {"\"GameFlags\" \"2\"\r\nGameFlags \"3\"\r\n", ErrorKind::Syntax,
       "Arguments must start with '\"'.", "GameFlags \"3\"", 0},
      {"\"GameFlags\" \"2", ErrorKind::Syntax, "Arguments must end with '\"'.", "\"GameFlags\" \"2",
       0},
      {"\"GameFlags\" ; none", ErrorKind::Syntax, "Value argument missing.", "\"GameFlags\" ; none",
       0},
      {"\"Colour\" \"red\"", ErrorKind::Syntax, "Invalid option name.", "\"Colour\" \"red\"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faultyLine);
    testing_support::ResetAll();
    testing_support::TempDir dir;
    if (c.file) testing_support::WriteFile("vexlan.ini", *c.file);
    const SettingsRead read = ReadSettings();
    // Stops the whole test, not just this row, because the checks below dereference the problem.
    ASSERT_TRUE(read.problem);
    EXPECT_EQ(read.problem->kind, c.kind);
    EXPECT_EQ(read.problem->file, "vexlan.ini");
    EXPECT_EQ(read.problem->message, c.message);
    EXPECT_EQ(read.problem->faultyLine, c.faultyLine);
    EXPECT_EQ(read.problem->systemError, c.systemError);
    EXPECT_EQ(script::Transcript(), ""); // nothing printed
  }
}
