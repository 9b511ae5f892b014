// Start-up compiles a definition file again when its compiled file is
// older, and otherwise reads the compiled file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/script.h"
#include "shell/program_state.h"
#include "shell/shell.h"
#include "tests/support/startup_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using startup_files::CatalogueBytes;

// How wall.def stands against wall.bin, whose time is the reference; in the last two states there
// is no regular file by that name.
enum class Definition { Older, SameTime, Newer, Missing, Directory };

struct FreshnessCase {
  const char* what;
  Definition definition;
  bool compiled; // wall.def compiled and wall.bin rewritten, else wall.bin read
};

TEST(CatalogueFreshness, ACompiledFileOlderThanItsDefinitionsIsCompiledAgain) {
  const FreshnessCase cases[] = {
      {"definition file newer", Definition::Newer, true},
      {"definition file older", Definition::Older, false},
      {"same modification time", Definition::SameTime, false},
      {"no definition file", Definition::Missing, false},
      {"a directory where the definition file would be", Definition::Directory, false},
  };
  // The stored file holds ids 1 and 2 while wall.def defines only 7, so the first id loaded tells
  // which of the two files was used.
  const std::vector<uint8_t> stored = CatalogueBytes({1, 2});
  for (const FreshnessCase& c : cases) {
    testing_support::ResetAll();
    testing_support::TempDir dir;
    startup_files::WriteStartableDirectory();
    testing_support::WriteFile("wall.bin", stored);
    testing_support::WriteFile("vexlan.ini", "");
    // Setting both times explicitly keeps the result independent of how fast the files are
    // written; an hour back leaves even the newer definition in the past.
    const auto binTime = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time("wall.bin", binTime);
    // One second either side of wall.bin, or exactly equal: a tie must count as up to date.
    // Missing and Directory don't use this value.
    const auto defTime = binTime + (c.definition == Definition::Newer   ? std::chrono::seconds(1)
                                    : c.definition == Definition::Older ? -std::chrono::seconds(1)
                                                                        : std::chrono::seconds(0));
    if (c.definition == Definition::Directory) {
      fs::create_directory("wall.def");
      // The directory is made newer than wall.bin, so a check of the times alone would wrongly
      // start a compile.
      fs::last_write_time("wall.def", binTime + std::chrono::seconds(1));
    } else if (c.definition != Definition::Missing) {
      testing_support::WriteFile("wall.def", "\"7\"\r\n");
      // Must follow the write, which sets the time to now and would make every definition look
      // newer.
      fs::last_write_time("wall.def", defTime);
    }

    Startup();

    // When compiling, the transcript reports wall.bin as failing to open although it exists.
    const std::string wallLines = c.compiled ? "Reading 'wall.bin'...\n"
                                               "Error opening file 'wall.bin'.\n"
                                               "Compiling 'wall.def'...\n"
                                             : "Reading 'wall.bin'...\n";
    EXPECT_EQ(script::Transcript(),
              "\fVexlan Editor v1.0\n\n"
              "Reading initialization file...\n"
              "Reading wad file...\n" +
                  wallLines +
                  "Reading 'sprite.bin'...\n"
                  "Reading 'info.bin'...\n")
        << c.what;
    // Stops the test before objects[0] is read from a missing or empty catalogue.
    ASSERT_TRUE(gProgram.catalogues[PlaneId::Walls] &&
                !gProgram.catalogues[PlaneId::Walls]->objects.empty())
        << c.what;
    EXPECT_EQ(gProgram.catalogues[PlaneId::Walls]->objects[0].id, c.compiled ? 7 : 1) << c.what;
    // A compile must also replace wall.bin on disk; otherwise its bytes stay untouched.
    EXPECT_EQ(testing_support::ReadFile("wall.bin"), c.compiled ? CatalogueBytes({7}) : stored)
        << c.what;
  }
}

} // namespace
