// The demo data maker: writes a complete demo directory (WAD, palette, font,
// definition files, settings file and a sample level file), every byte drawn
// by this program's own code.
#pragma once

#include <string>

// Name of the sample level file that the demo directory holds.
inline constexpr const char* kDemoLevelFile = "demo.rtl";

// Creates `directory` when needed and writes every demo file into it. Each
// file is written as the editor saves a level file (platform/
// replacement_file.h): complete or not at all, a file it replaces kept as
// NAME.~N~. Returns 0 on success; otherwise prints what failed to stderr
// and returns 1.
int MakeDemoDirectory(const std::string& directory);
