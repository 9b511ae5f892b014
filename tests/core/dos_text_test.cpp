// The line reader against a reference that takes the text one character at
// a time: the same lines wherever the reader's blocks happen to end.
#include "core/dos_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/support/test_support.h"

namespace {

// The lines of `text`: a line ends at CR, a LF right after a CR belongs to
// the line end, Ctrl-Z or the text's end ends the file, a line keeps its
// first 255 characters.
std::vector<std::string> ReferenceLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t p = 0;
  const auto ended = [&] { return p >= text.size() || text[p] == '\x1a'; };
  while (!ended()) {
    std::string line;
    while (!ended() && text[p] != '\r') {
      if (line.size() < kMaxTextLine) line.push_back(text[p]);
      ++p;
    }
    if (!ended()) { // on the CR
      ++p;
      if (p < text.size() && text[p] == '\n') ++p;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ReaderLines(const std::string& text) {
  testing_support::WriteFile("lines.txt", text);
  platform::File file = platform::OpenForReading("lines.txt").file;
  EXPECT_TRUE(file);
  std::vector<std::string> lines;
  if (!file) return lines;
  DosLineReader reader(file.get());
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  EXPECT_FALSE(reader.Failed());
  return lines;
}

TEST(DosLineReaderTest, LinesAgreeWithTheReferenceAcrossBlockEnds) {
  testing_support::TempDir dir;
  constexpr size_t kBlock = DosLineReader::kBlock;
  const std::string filler(kBlock - 1, 'a');
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"one line without end", "\"a\" \"b\""},
      {"CR LF, LF alone, CR CR", "one\r\ntwo\nstill two\r\rfour\r"},
      {"Ctrl-Z in a line and after it", "one\r\ntw\x1ao\r\nthree\r\n"},
      {"Ctrl-Z first",
       "\x1a"
       "after\r\n"},
      {"CR last in a block, LF first in the next", filler + "\r\nnext\r\n"},
      {"CR last in a block, other first in the next", filler + "\rnext\r\n"},
      {"CR last in a block, Ctrl-Z first in the next", filler + "\r\x1a"
                                                                "gone\r\n"},
      {"Ctrl-Z first in a block", filler + "x\x1a"
                                           "gone"},
      {"the file ends at a block's end", filler + "\r"},
      {"a line longer than a block", std::string(3 * kBlock + 17, 'b') + "\r\nlast"},
      {"256 characters", std::string(256, 'c') + "\r\n" + std::string(255, 'd')},
  };
  for (const auto& c : cases) EXPECT_EQ(ReaderLines(c.text), ReferenceLines(c.text)) << c.what;
  // Texts of about three blocks, mostly line ends and marks.
  std::mt19937 random(5);
  const char alphabet[] = {'\r', '\n', '\r', '\n', 'x', ' ', '"', '\x1a'};
  for (int round = 0; round < 20; ++round) {
    std::string text(3 * kBlock + random() % 1000, 'y');
    for (char& c : text) {
      if (random() % 8 == 0) c = alphabet[random() % (round % 2 == 0 ? 7 : 8)];
    }
    ASSERT_EQ(ReaderLines(text), ReferenceLines(text)) << "round " << round;
  }
}

} // namespace
