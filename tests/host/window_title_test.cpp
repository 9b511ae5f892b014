// Window titles made of text read from files.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host_internal.h"

namespace {

TEST(WindowTitleText, KeepsUtf8AndShowsBadBytesAndControlsAsQuestionMarks) {
  // A malformed sequence costs one mark a byte, while a C1 control, being valid UTF-8, costs one
  // mark for its two bytes. Some literals are split because a following a to f would be read as
  // part of the hex escape.
  const struct {
    const char* what;
    std::string text;
    std::string title;
  } cases[] = {
      {"plain ASCII", "Stone Cellars 2", "Stone Cellars 2"},
      {"empty", "", ""},
      {"control bytes", std::string("a\0b\tc\x1b[2J\x7f", 10), "a?b?c?[2J?"},
      {"valid UTF-8 of every length", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\xb0",
       "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\xb0"},
      {"C1 controls",
       "a\xc2\x85"
       "b\xc2\x9f\xc2\xa0",
       "a?b?\xc2\xa0"},
      {"Latin-1 bytes", "Caf\xe9 \xff", "Caf? ?"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "a?b"},
      {"a cut sequence, one mark a byte", "\xe2\x82x", "??x"},
      {"a sequence cut by the end", "x\xf0\x9f\x8f", "x???"},
      {"overlong forms", "\xc0\xaf\xe0\x80\xaf", "?????"},
      {"surrogates", "\xed\xa0\x80", "???"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80\xf5", "?????"},
      {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
  };
  for (const auto& c : cases) {
    // The result is compared as raw bytes, so valid sequences must come through unchanged.
    EXPECT_EQ(platform::host::WindowTitleText(c.text), c.title) << c.what;
  }
}

} // namespace
