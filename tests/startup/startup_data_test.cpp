// Start-up's loader without a console: what it returns when start-up
// cannot go on, and the steps it reports.
#include "startup/startup_data.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/script.h"
#include "tests/support/startup_files.h"
#include "tests/support/test_support.h"

namespace {

using startup_files::CatalogueBytes;
using testing_support::WriteFile;

// The directory is a member, so it is made before SetUp runs and lasts until the test is over; the
// table test adds one of its own per case.
class StartupDataTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
  testing_support::TempDir dir;
};

// Each way start-up can fail gives the error of the step that failed, and
// nothing is printed on the way.
TEST_F(StartupDataTest, FailuresAreTheErrorsOfTheFailingStep) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files; // name, contents
    ErrorKind kind;
    std::string file;
    std::string message;
    std::string faultyLine;
    int systemError;
  };
  const std::string wad = "zuzezad.wad";
  // Each row supplies what the steps before the failing one need, so the load gets that far. In
  // the third row the empty sprite.bin does not matter, because the walls come first and neither
  // wall.bin nor wall.def exists; the error names wall.def.
  const std::vector<Case> cases = {
      {"no WAD", {}, ErrorKind::Open, wad, "Error opening file 'zuzezad.wad'.", "", ENOENT},
      {"WAD of another kind",
       {{wad, std::string("PWAD\0\0\0\0\x0c\0\0\0", 12)}},
       ErrorKind::Format,
       wad,
       "Invalid file format.",
       "",
       0},
      {"no wall catalogue at all",
       {{"sprite.bin", ""}},
       ErrorKind::Open,
       "wall.def",
       "Error opening file 'wall.def'.",
       "",
       ENOENT},
      {"faulty wall definition",
       {{"wall.def", "\"1\"\r\n\"x\"\r\n"}},
       ErrorKind::Syntax,
       "wall.def",
       "Invalid numeric format.",
       "\"x\"",
       0},
      {"sprite definitions without objects",
       {{"wall.def", "\"1\"\r\n"}, {"sprite.def", "; nothing\r\n"}},
       ErrorKind::Format,
       "sprite.def",
       "defines no object",
       "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    testing_support::TempDir here;
    // A WAD is written for every row but the one that wants it missing. Both kind and file are
    // tested because the wall.def row also expects an open error yet needs the WAD. The row's own
    // files come afterwards, so the PWAD row replaces this one.
    if (c.kind != ErrorKind::Open || c.file != wad) startup_files::WriteWad(wad, 0);
    for (const auto& [name, contents] : c.files) WriteFile(name, contents);
    const StartupLoad load = LoadStartupData();
    ASSERT_TRUE(load.failure);
    EXPECT_EQ(load.failure->kind, c.kind);
    EXPECT_EQ(load.failure->file, c.file);
    EXPECT_EQ(load.failure->message, c.message);
    EXPECT_EQ(load.failure->faultyLine, c.faultyLine);
    EXPECT_EQ(load.failure->systemError, c.systemError);
    EXPECT_EQ(script::Transcript(), "");
  }
}

// The steps come in start-up's order, each report after the step it
// belongs to; a failed write of a compiled file is reported and passed
// over.
TEST_F(StartupDataTest, EventsFollowTheStepsInOrder) {
  startup_files::WriteWad("zuzezad.wad", 0);
  WriteFile("wall.def", "\"7\"\r\n");
  // A directory under this name makes opening wall.bin fail for reading and for writing, so the
  // walls must be compiled from wall.def and the result cannot be saved.
  std::filesystem::create_directory("wall.bin"); // neither read nor written
  // Sprites and info get compiled catalogues, so neither has a CompileDefinitions step in the list
  // below.
  WriteFile("sprite.bin", CatalogueBytes({3}));
  WriteFile("info.bin", CatalogueBytes({4}));
  const StartupLoad load = LoadStartupData();
  // A missing vexlan.ini and a wall.bin that cannot be written are reports, not failures.
  EXPECT_FALSE(load.failure);
  using S = StartupStep;
  const struct {
    StartupStep step;
    // 0 for walls, 1 for sprites, 2 for info; steps that concern no catalogue also carry 0.
    size_t catalogue;
    const char* reportFile; // none: the step begins
    ErrorKind kind;
  } expected[] = {
      {S::ReadSettings, 0, nullptr, {}},
      {S::ReadSettings, 0, "vexlan.ini", ErrorKind::Open},
      {S::ReadWad, 0, nullptr, {}},
      {S::ReadCatalogue, 0, nullptr, {}},
      {S::ReadCatalogue, 0, "wall.bin", ErrorKind::Open},
      {S::CompileDefinitions, 0, nullptr, {}},
      {S::CompileDefinitions, 0, "wall.bin", ErrorKind::Open},
      {S::ReadCatalogue, 1, nullptr, {}},
      {S::ReadCatalogue, 2, nullptr, {}},
  };
  ASSERT_EQ(load.events.size(), std::size(expected));
  for (size_t i = 0; i < load.events.size(); ++i) {
    SCOPED_TRACE(i);
    const StartupEvent& event = load.events[i];
    EXPECT_EQ(event.step, expected[i].step);
    EXPECT_EQ(event.catalogue, expected[i].catalogue);
    // Has to end the test on a mismatch: the lines below would otherwise compare with a null
    // reportFile.
    ASSERT_EQ(event.report.has_value(), expected[i].reportFile != nullptr);
    if (!event.report) continue;
    EXPECT_EQ(event.report->file, expected[i].reportFile);
    EXPECT_EQ(event.report->kind, expected[i].kind);
  }
  ASSERT_TRUE(load.data.wadDirectory && load.data.catalogues[PlaneId::Walls] &&
              load.data.catalogues[PlaneId::Sprites] && load.data.catalogues[PlaneId::Info]);
  // The id 7 comes from wall.def, which shows that the compiled objects are used even though
  // saving them failed.
  EXPECT_EQ(load.data.catalogues[PlaneId::Walls]->objects.at(0).id, 7);
  EXPECT_EQ(load.data.options.wadFilename, "zuzezad.wad");
  EXPECT_EQ(script::Transcript(), "");
}

} // namespace
