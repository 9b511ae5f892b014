// The definition compiler: line syntax, ids, icons, messages and their
// order, and that nothing survives an error.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "tests/objects/objects_fixture.h"
#include "tests/support/result_value.h"

namespace {

using objects_fixture::LoadFixtureWad;
using objects_fixture::Objects;
using objects_fixture::Pixel;
using objects_fixture::WriteDefinitions;

class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetAll();
    LoadFixtureWad();
    ASSERT_NE(gProgram.wadDirectory, nullptr);
    script::ClearTranscript();
  }

  // The catalogue, or none; the error of a failed compile is kept in
  // `error_`.
  std::unique_ptr<ObjectCatalogue> Compile(const std::vector<std::string>& lines,
                                           const char* fileName = "test.def") {
    if (!lines.empty()) WriteDefinitions(fileName, lines);
    Result<std::unique_ptr<ObjectCatalogue>> result =
        CompileDefinitions(fileName, *gProgram.wadDirectory);
    error_.reset();
    if (!result) error_ = result.error();
    return ValueOrNone(std::move(result));
  }
  // "line\nmessage" of the kept error, as the shell prints it; empty for none.
  std::string Printed() const {
    if (!error_) return "";
    return error_->faultyLine.empty() ? error_->message
                                      : error_->faultyLine + "\n" + error_->message;
  }

  std::optional<Error> error_;

  testing_support::TempDir dir_;
};

TEST_F(CompilerTest, EachErrorIsPrintedAfterItsLineInCheckOrderAndDiscardsEverything) {
  const std::string start = "Arguments must start with '\"'.";
  const std::string end = "Arguments must end with '\"'.";
  const std::string number = "Invalid numeric format.";
  const std::string name = "Invalid icon name.";
  const std::string type = "Invalid icon type.";
  const std::string alignment = "Invalid alignment type.";
  struct Case {
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"1", start},
      {"\"1\" , \"WALL1\"", start},
      {"\"1\"x", start},
      {"\"1\",\"WALL1\"", start}, // a comma between arguments
      {"\"1\" \"WALL1", end},
      {"\"x\" \"WALL1\" \"0\" \"name", end}, // quoting comes before the number
      {"\"x\" \"WALL1\" \"0", end},          // ... in argument 3 too
      {"\"x\" \"WALL1\" 0", start},
      {"\"x\" \"WALL1\" \"0\" name", start}, // ... and in argument 4
      {"\"x\" \"NOSUCH\" \"7\"", number},    // the number comes before the icon
      {"\"\"", number},
      {"\"12 \"", number},
      {"\"1\" \"NOSUCH\" \"7\"", name}, // the icon name comes before its type
      {"\"1\" \"WALL12345\"", name},
      {"\"1\" \"PLAYPAL\" \"7\"", type}, // lies before the first marker
      {"\"1\" \"NOTES\"", type},         // after an end marker
      {"\"1\" \"WALL1\" \"2\"", alignment},
      {"\"1\" \"WALL1\" \" 1\"", alignment},
      {"\"1\" \"BADSHAPE\" \"01\"", alignment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line after the error would report an error of its own if it
    // were read.
    EXPECT_EQ(Compile({"\"5\" \"WALL1\" \"0\" \"Kept?\"", c.line, "\"6\" x"}), nullptr);
    ASSERT_TRUE(error_);
    EXPECT_EQ(error_->kind, ErrorKind::Syntax);
    EXPECT_EQ(error_->file, "test.def");
    EXPECT_EQ(error_->faultyLine, c.line);
    EXPECT_EQ(error_->message, c.message);
  }
}

TEST_F(CompilerTest, IdsAreTheLowSixteenBitsOfTheNumber) {
  const std::vector<std::pair<std::string, uint16_t>> cases = {
      {"$E200", 0xE200}, {"57856", 0xE200}, {"-1", 0xFFFF}, {"65535", 0xFFFF},
      {"$FFFF", 0xFFFF}, {"65536", 0},      {"  12", 12},   {"0", 0},
  };
  std::vector<std::string> lines;
  for (const auto& [text, id] : cases) lines.push_back("\"" + text + "\"");
  const auto catalogue = Compile(lines);
  EXPECT_FALSE(error_);
  const auto objects = Objects(catalogue.get());
  ASSERT_EQ(objects.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(objects[i]->id, cases[i].second) << i;
}

TEST_F(CompilerTest, LineSyntax) {
  const auto catalogue = Compile({
      "", "   \t ", "; a comment \"1\"", "  \t; \"2\"", "\"1\"", "\"2\" ; comment", "\t\"3\"  ",
      "\"4\"\t\"\" \"2\" \"a;b c\"",         // alignment not looked at without an icon
      "\"5\"\"wall1\"\"\"\"Wall\" trailing", // lower-case lump name; nothing needed between
      "\"6\" \"\" \"\" \"\"",                // empty name is none
      "\"1\" ;\"WALL1\"",                    // a comment where argument 2 begins
  });
  EXPECT_FALSE(error_);
  const auto objects = Objects(catalogue.get());
  ASSERT_EQ(objects.size(), 7u);
  struct Expected {
    uint16_t id;
    bool icon;
    std::optional<std::string> name;
  };
  const std::vector<Expected> expected = {
      {1, false, std::nullopt}, {2, false, std::nullopt}, {3, false, std::nullopt},
      {4, false, "a;b c"},      {5, true, "Wall"},        {6, false, std::nullopt},
      {1, false, std::nullopt},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(objects[i]->id, expected[i].id);
    EXPECT_EQ(ObjectIcon(*objects[i]).has_value(), expected[i].icon);
    EXPECT_EQ(ObjectName(*objects[i]), expected[i].name);
  }
}

TEST_F(CompilerTest, LinesEndAtCarriageReturnAndTheFileAtCtrlZ) {
  testing_support::WriteFile("a.def", std::string("\"1\"\r\n\"2\"\r\"3\"\x1A\"4\"\r\n\"5\"\r\n"));
  const auto catalogue = Compile({}, "a.def");
  const auto objects = Objects(catalogue.get());
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[2]->id, 3);
  EXPECT_FALSE(error_);

  // A line feed without a carriage return is an ordinary character.
  testing_support::WriteFile("b.def", std::string("\"1\"\n\"2\"\r\n"));
  EXPECT_EQ(Compile({}, "b.def"), nullptr);
  EXPECT_EQ(Printed(), "\"1\"\n\"2\"\nArguments must start with '\"'.");
}

TEST_F(CompilerTest, LinesAreCutAfter255Characters) {
  const std::string head = "\"1\" \"\" \"\" \"";
  const std::string name(255 - head.size() - 1, 'n');
  // The closing quote is character 255; the rest, quotes and all, is skipped.
  const std::string fits = head + name + "\"" + std::string(40, '"') + "x\"";
  const auto catalogue = Compile({fits, "\"2\""});
  const auto objects = Objects(catalogue.get());
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(ObjectName(*objects[0]), name);
  EXPECT_EQ(objects[1]->id, 2);

  // One character more and the closing quote is lost.
  const std::string lost = head + name + "n\"";
  EXPECT_EQ(Compile({lost}), nullptr);
  EXPECT_EQ(Printed(), lost.substr(0, 255) + "\nArguments must end with '\"'.");
}

// A file without objects gives none and no error; a file that cannot be
// opened or read gives its error.
TEST_F(CompilerTest, AFileWithoutObjectsGivesNoneSilentlyAndFileErrorsAreReturned) {
  EXPECT_EQ(Compile({"; nothing here", "", "   "}), nullptr);
  EXPECT_FALSE(error_);
  testing_support::WriteFile("empty.def", std::string());
  EXPECT_EQ(Compile({}, "empty.def"), nullptr);
  EXPECT_FALSE(error_);

  // Opens, but cannot be read (this process's memory at address 0): not a
  // file without objects.
  std::filesystem::create_symlink("/proc/self/mem", "unreadable.def");
  std::filesystem::create_directory("folder.def");
  const struct {
    const char* file;
    ErrorKind kind;
    const char* message;
    int systemError;
  } cases[] = {
      {"missing.def", ErrorKind::Open, "Error opening file 'missing.def'.", ENOENT},
      {"folder.def", ErrorKind::Open, "Error opening file 'folder.def'.", 0},
      {"unreadable.def", ErrorKind::Read, "Error reading from file 'unreadable.def'.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto compiled = CompileDefinitions(c.file, *gProgram.wadDirectory);
    EXPECT_TRUE(FailedWith(compiled, c.kind, c.file, c.message));
    if (!compiled) {
      EXPECT_EQ(compiled.error().systemError, c.systemError);
    }
  }
}

TEST_F(CompilerTest, DuplicateIdsAreAllKeptAndTheIndexFindsTheFirst) {
  const auto catalogue =
      Compile({"\"7\" \"\" \"\" \"first\"", "\"3\"", "\"7\" \"\" \"\" \"second\""});
  const auto objects = Objects(catalogue.get());
  ASSERT_EQ(objects.size(), 3u);
  ASSERT_EQ(catalogue->idIndex, (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(FindObjectById(*catalogue, 7), objects[0]);
  EXPECT_EQ(FindObjectById(*catalogue, 3), objects[1]);
}

// Icons of every picture kind with both alignments, checked pixel by pixel.
TEST_F(CompilerTest, IconsOfEveryPictureKind) {
  using Expect = uint8_t (*)(uint32_t x, uint32_t y);
  struct Case {
    const char* lump;
    const char* alignment;
    Expect pixel; // none: the object has no icon
  };
  const Expect wall = [](uint32_t x, uint32_t y) { return Pixel(4 * x, 4 * y); };
  const Expect floor = [](uint32_t x, uint32_t y) { return Pixel(8 * x, 8 * y); };
  const Expect sky = [](uint32_t x, uint32_t y) { return Pixel(200 * x / 16, 200 * y / 16); };
  // 32 x 32 shape: 4 x 4 samples, columns 6..9, rows 12..15 or 0..3.
  const Expect shapeBottom = [](uint32_t x, uint32_t y) -> uint8_t {
    return x >= 6 && x < 10 && y >= 12 ? Pixel(8 * (x - 6), 8 * (y - 12)) : 255;
  };
  const Expect shapeTop = [](uint32_t x, uint32_t y) -> uint8_t {
    return x >= 6 && x < 10 && y < 4 ? Pixel(8 * (x - 6), 8 * y) : 255;
  };
  // 64 x 44 masked wall of colour 32: rows 5..15 or 0..10.
  const Expect maskBottom = [](uint32_t, uint32_t y) -> uint8_t { return y >= 5 ? 32 : 255; };
  const Expect maskTop = [](uint32_t, uint32_t y) -> uint8_t { return y <= 10 ? 32 : 255; };
  const std::vector<Case> cases = {
      {"WALL1", "0", wall},
      {"wall1", "1", wall},
      {"FLOOR1", "", floor},
      {"FLOOR1", "1", floor},
      {"SKY1", "0", sky},
      {"SKY1", "1", sky},
      {"SHAPE1", "", shapeBottom},
      {"SHAPE1", "1", shapeTop},
      {"MASK1", "0", maskBottom},
      {"MASK1", "1", maskTop},
      {"BADSHAPE", "0", nullptr}, // the post runs past the picture's
                                  // height
      {"SKYSTART", "1", nullptr}, // a marker has no picture
  };
  const auto expectIcon = [](const ObjectDef& object, const Case& c) {
    if (c.pixel == nullptr) {
      EXPECT_FALSE(ObjectIcon(object));
      return;
    }
    const std::optional<IconView> icon = ObjectIcon(object);
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->width, 16);
    ASSERT_EQ(icon->height, 16);
    ASSERT_EQ(icon->pixels.size(), 256u);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 16; ++x)
        ASSERT_EQ(icon->pixels[y * 16 + x], c.pixel(x, y)) << "icon pixel " << x << "," << y;
  };
  const auto line = [](const Case& c, size_t id) {
    return "\"" + std::to_string(id) + "\" \"" + c.lump + "\" \"" + c.alignment + "\" \"Icon\"";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lump) + " alignment '" + c.alignment + "'");
    const auto catalogue = Compile({line(c, 9)});
    EXPECT_FALSE(error_);
    const auto objects = Objects(catalogue.get());
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->id, 9);
    EXPECT_EQ(ObjectName(*objects[0]), "Icon");
    expectIcon(*objects[0], c);
  }
  // All of them in one file, forwards and then backwards, so that every lump
  // is named again with each alignment, and lumps that give no icon again
  // too: each object has the icon its line alone gives.
  std::vector<std::string> lines;
  std::vector<const Case*> named;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t k = 0; k < cases.size(); ++k) {
      const Case& c = cases[pass == 0 ? k : cases.size() - 1 - k];
      lines.push_back(line(c, lines.size()));
      named.push_back(&c);
    }
  }
  const auto catalogue = Compile(lines);
  EXPECT_FALSE(error_);
  const auto objects = Objects(catalogue.get());
  ASSERT_EQ(objects.size(), named.size());
  for (size_t k = 0; k < named.size(); ++k) {
    SCOPED_TRACE(lines[k]);
    expectIcon(*objects[k], *named[k]);
  }
}

TEST(ParseArgumentTest, PositionAfterEachArgument) {
  const std::string start = "Arguments must start with '\"'.";
  const std::string end = "Arguments must end with '\"'.";
  struct Case {
    std::string line;
    size_t start;
    std::string message; // empty: success
    std::string argument;
    size_t position;
    bool found = true; // an argument, not a semicolon or the line's end
  };
  const std::vector<Case> cases = {
      {" \t\"a b;c\" rest", 0, "", "a b;c", 8}, // on the closing quote
      {"\"\"", 0, "", "", 1},
      {"\"a\"\"b\"", 3, "", "b", 5},      // from an opening quote
      {"  ; \"x\"", 0, "", "", 2, false}, // on the semicolon
      {"\"x\"   ", 3, "", "", 6, false},  // at the end of the line
      {"  x", 0, start, "", 0},
      {"\"1\" \"abc", 3, end, "", 0},
      {"\"1\";", 3, "", "", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    size_t position = c.start;
    std::string argument = "old";
    const Result<bool> found = ParseArgument("x.def", c.line, position, argument);
    if (!c.message.empty()) {
      EXPECT_TRUE(FailedWith(found, ErrorKind::Syntax, "x.def", c.message, c.line));
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, c.found);
    EXPECT_EQ(argument, c.argument);
    EXPECT_EQ(position, c.position);
  }
}

} // namespace
