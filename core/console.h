// Console operations of the shell: printing, line input with a default,
// pausing, and abbreviated command words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

void PrintText(std::string_view text);
void PrintLine(std::string_view text); // text and a line end
void PrintLineEnd();
// Text read from a file (a level or lump name, a settings or definition
// line, a file name): on a terminal its control bytes are shown as '?'.
void PrintFileText(std::string_view text);

// The edited line, or none when Escape ended it.
std::optional<std::string> AskLine(std::string_view prompt, const char* defaultText,
                                   uint16_t maximum);
uint8_t WaitKey(const char* message);
bool MatchCommand(const char* input, const char* name);

constexpr const char* kPressAnyKey = "Press any key to continue or ESC to abort...";
