// replace and stats of vexlan-tool: a value swapped in one plane with the
// rest of the pack kept byte for byte and a backup made; the values of the
// planes counted, as text and as JSON, against counts made from the planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/options.h"
#include "level/level.h"
#include "programs/vexlan-tool/tool.h"
#include "tests/support/level_fixture.h"
#include "tests/support/test_support.h"
#include "tests/vexlan_tool/tool_fixture.h"

namespace {

using namespace level_fixture;
using testing_support::ReadFile;
using testing_support::WriteFile;
using tool_fixture::Tool;
using tool_fixture::ToolRun;

// A level of three uniform planes, packed as a save packs them.
FixtureLevel Uniform(const std::string& name, uint16_t wall, uint16_t sprite, uint16_t info,
                     int32_t flags, uint32_t reserved, uint16_t tag) {
  FixtureLevel level = UniformLevel(name, wall, flags, reserved, tag, sprite);
  // The call above passes no info value, so the third plane is rewritten as one run: tag, 16384
  // cells (128 x 128), value. With tag 0x4344 and info 65535 the words are 0x4344, 16384, 65535.
  level.data[2].clear();
  for (const uint16_t word : {tag, uint16_t{16384}, info}) PutU16(level.data[2], word);
  return level;
}

// Alpha is in slot 0 and Beta in slot 2 with an empty slot between. Every plane holds a single
// value, so a replace that hits changes all 16384 cells.
class ReplaceTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    WriteFile("pack.rtl", original_);
  }
  // Packed with the second tag and a reserved field, which a replace keeps
  // only when it leaves the level alone.
  const FixtureLevel alpha_ = Uniform("Alpha", 1, 5, 0, 3, 0xA0A0, 0x4D4B);
  // Already carries 0x4344, the tag a replace writes, while Alpha's 0x4D4B gives away whether that
  // level was packed anew.
  const FixtureLevel beta_ = Uniform("Beta", 1, 1, 0, -2, 7, 0x4344);
  const std::vector<uint8_t> original_ = BuildLevelFile({alpha_, EmptySlot(), beta_});
};

TEST_F(ReplaceTest, TheLevelIsPackedAnewAndTheOthersKept) {
  // Once changed, Alpha comes back with tag 0x4344 but keeps flags 3 and reserved 0xA0A0; when
  // Beta is the target, Alpha's old tag stays. The level may be given by slot or by a name whose
  // case differs, and 65535 is the largest value a cell can hold.
  const struct {
    std::vector<std::string> arguments;
    std::string out;
    std::vector<FixtureLevel> expected;
  } cases[] = {
      {{"0", "walls", "1", "9"},
       "16384 cells replaced\n",
       {Uniform("Alpha", 9, 5, 0, 3, 0xA0A0, 0x4344), EmptySlot(), beta_}},
      {{"beta", "sprites", "1", "0"},
       "16384 cells replaced\n",
       {alpha_, EmptySlot(), Uniform("Beta", 1, 0, 0, -2, 7, 0x4344)}},
      {{"2", "info", "0", "65535"},
       "16384 cells replaced\n",
       {alpha_, EmptySlot(), Uniform("Beta", 1, 1, 65535, -2, 7, 0x4344)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    RemoveBackups();
    WriteFile("pack.rtl", original_);
    std::vector<std::string> arguments = {"replace", "pack.rtl"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(ReadFile("pack.rtl"), BuildLevelFile(c.expected));
    EXPECT_EQ(ReadFile("pack.rtl.~1~"), original_);
  }
}

TEST_F(ReplaceTest, NoCellChangedWritesNothing) {
  const std::vector<std::string> files = DirectoryEntries();
  // Three ways to change nothing: 2 and 0 do not occur in Alpha's walls, which are all 1, and 1 to
  // 1 gives back the same value. Cells that match but would not change are not counted.
  for (const auto& [from, to] : {std::pair{"2", "9"}, {"1", "1"}, {"0", "3"}}) {
    SCOPED_TRACE(std::string(from) + " " + to);
    const ToolRun run = Tool({"replace", "pack.rtl", "Alpha", "walls", from, to});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "0 cells replaced\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile("pack.rtl"), original_);
    EXPECT_EQ(DirectoryEntries(), files) << "no backup";
  }
}

TEST_F(ReplaceTest, AFailureIsOneLineAndLeavesTheFile) {
  WriteFile("text.rtl", "not a level file");
  // The info plane cut short.
  std::vector<uint8_t> cut = BuildLevelFile({alpha_});
  // Two bytes less take the value word off the run at the end of the file. The case below asks for
  // walls and must still fail, since the command reads the info plane too.
  cut.resize(cut.size() - 2);
  WriteFile("cut.rtl", cut);
  // Plane names are case-sensitive, unlike level names. A bare -1 is taken as an option, and only
  // behind -- does it reach the number check, which refuses it too. 65536 is one past the largest
  // 16-bit value. Slot 1 lies between two used slots but is empty, so it is no level.
  const struct {
    std::vector<std::string> arguments;
    int code;
    std::string error;
  } cases[] = {
      {{"pack.rtl", "0", "floor", "1", "2"}, 2, "'floor' is no plane: walls, sprites or info"},
      {{"pack.rtl", "0", "Walls", "1", "2"}, 2, "'Walls' is no plane"},
      {{"pack.rtl", "0", "walls", "x", "2"},
       2,
       "OLD takes a whole number from 0 to 65535, not 'x'"},
      {{"pack.rtl", "0", "walls", "-1", "2"}, 2, "unknown option '-1' for replace"},
      {{"pack.rtl", "0", "walls", "--", "-1", "2"}, 2, "OLD takes a whole number"},
      {{"pack.rtl", "0", "walls", "$1", "2"}, 2, "OLD takes a whole number"},
      {{"pack.rtl", "0", "walls", "1", "65536"}, 2, "NEW takes a whole number from 0 to 65535"},
      {{"pack.rtl", "0", "walls", "1", "2 "}, 2, "NEW takes a whole number"},
      {{"pack.rtl", "0", "walls", "1"}, 2, "wrong number of arguments for replace"},
      {{"pack.rtl", "1", "walls", "1", "2"}, 1, "pack.rtl: no level '1'"},
      {{"pack.rtl", "Gamma", "walls", "1", "2"}, 1, "pack.rtl: no level 'Gamma'"},
      {{"gone.rtl", "0", "walls", "1", "2"}, 1, "gone.rtl: No such file or directory"},
      {{"text.rtl", "0", "walls", "1", "2"}, 1, "text.rtl: "},
      {{"cut.rtl", "0", "walls", "1", "2"}, 1, "cut.rtl: info: cut short or damaged"},
  };
  const std::vector<std::string> files = DirectoryEntries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1] + " " + c.arguments[2]);
    std::vector<std::string> arguments = {"replace"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("vexlan-tool: " + c.error)) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadFile("pack.rtl"), original_);
    EXPECT_EQ(DirectoryEntries(), files) << "no backup, no new file";
  }
}

// ---- On the demo's levels ----------------------------------------------------

using DemoTest = tool_fixture::DemoDirectoryTest;

// Reads a level's planes straight from the file, to check the tool against. Expects a readable
// level file and a slot in use, which the dereferences below take for granted.
LevelPlanes PlanesOf(const std::string& file, int slot) {
  const Result<LevelDirectory> directory = ReadLevelDirectory(file.c_str());
  const LevelSlot& entry = *directory->slots[static_cast<size_t>(slot)];
  LevelPlanes planes;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    Result<std::unique_ptr<Plane>> read =
        ReadPlane(file.c_str(), entry.planeOffset[plane], entry.planeLength[plane], entry.rleTag);
    planes[plane] = std::move(*read);
  }
  return planes;
}

// Only the cells that held the value change; the level's other planes and
// fields and every other slot are as they were.
TEST_F(DemoTest, ReplaceChangesTheCellsThatHeldTheValue) {
  const std::vector<uint8_t> before = ReadFile("demo.rtl");
  const LevelPlanes old = PlanesOf("demo.rtl", 1);
  const auto held =
      std::count(old[PlaneId::Walls]->cells.begin(), old[PlaneId::Walls]->cells.end(), uint16_t{3});
  // Without a cell of 3 the replace would write nothing and the checks below would prove nothing.
  ASSERT_GT(held, 0);
  const ToolRun run = Tool({"replace", "demo.rtl", "Stone cellars", "walls", "3", "2"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, std::to_string(held) + " cells replaced\n");
  EXPECT_EQ(ReadFile("demo.rtl.~1~"), before);

  const LevelPlanes now = PlanesOf("demo.rtl", 1);
  for (size_t i = 0; i < kPlaneCells; ++i) {
    const uint16_t was = old[PlaneId::Walls]->cells[i];
    // A 3 must have become 2 and anything else stay, including cells that were 2 already. The loop
    // stops at the first wrong cell, or a single mistake could print thousands of failures.
    if (now[PlaneId::Walls]->cells[i] != (was == 3 ? 2 : was)) {
      ADD_FAILURE() << "cell " << i << " holds " << now[PlaneId::Walls]->cells[i];
      break;
    }
  }
  EXPECT_EQ(now[PlaneId::Sprites]->cells, old[PlaneId::Sprites]->cells);
  EXPECT_EQ(now[PlaneId::Info]->cells, old[PlaneId::Info]->cells);
  const ToolRun diff = Tool({"diff", "demo.rtl.~1~", "demo.rtl"});
  EXPECT_EQ(diff.code, 1);
  // diff prints one line per changed cell, so a count equal to held, starting with slot 1's walls,
  // leaves no room for an extra line about a name, the flags or another slot.
  EXPECT_EQ(std::count(diff.out.begin(), diff.out.end(), '\n'), held) << "only the cells";
  EXPECT_EQ(diff.out.find("1 walls "), 0u);
}

// The counts as the test makes them: (value, cells), most cells first,
// ties by smaller value.
std::vector<std::pair<int, int>> CountsOf(const Plane& plane) {
  // The map hands out values in ascending order, and the stable sort by cells keeps that order
  // among equals. Counts of 0: 16373, 1: 3, 2: 3 and 999: 5 come out as 0, 999, 1, 2.
  std::map<int, int> counted;
  for (const uint16_t cell : plane.cells) ++counted[cell];
  std::vector<std::pair<int, int>> counts(counted.begin(), counted.end());
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return counts;
}

TEST_F(DemoTest, StatsCountsTheValuesOfEachPlane) {
  std::unique_ptr<Plane> walls = NewPlane(), sprites = NewPlane(), info = NewPlane();
  for (const size_t cell : {5, 6, 300}) walls->cells[cell] = 2;           // Grey stone
  for (const size_t cell : {7, 8, 9}) walls->cells[cell] = 1;             // Red brick
  // Cells 0 and 16383 are the first and last of the plane, so a count that misses either end is
  // noticed. Five cells put 999 ahead of the two smaller values with three each.
  for (const size_t cell : {0, 1, 2, 3, 16383}) walls->cells[cell] = 999; // no object
  info->cells[40] = info->cells[41] = 1;                                  // Player start
  info->cells[42] = 0xB00C;                                               // a height, no object
  ASSERT_TRUE(WriteLevelFile("counted.rtl", "Counted", {walls.get(), sprites.get(), info.get()},
                             Options{}));
  // In walls 3 + 3 + 5 = 11 cells are not 0, which leaves 16384 - 11 = 16373; 0 itself counts as a
  // value, making 4. In info 0xB00C appears as 45068.
  const std::string counted =
      "slot 0: Counted\n"
      "walls: 11 cells not 0, 4 values\n"
      "  CELLS VALUE NAME\n"
      "  16373     0 no object\n"
      "      5   999 no object\n"
      "      3     1 Red brick\n"
      "      3     2 Grey stone\n"
      "sprites: 0 cells not 0, 1 value\n"
      "  CELLS VALUE NAME\n"
      "  16384     0 no object\n"
      "info: 3 cells not 0, 3 values\n"
      "  CELLS VALUE NAME\n"
      "  16381     0 no object\n"
      "      2     1 Player start\n"
      "      1 45068 no object\n";
  ToolRun run = Tool({"stats", "counted.rtl", "counted"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, counted);

  // The JSON keeps the order of the text, so index 1 is value 999 and index 2 is value 1, and "no
  // object" becomes null.
  const nlohmann::json json = nlohmann::json::parse(Tool({"stats", "counted.rtl", "--json"}).out);
  EXPECT_EQ(json["file"], "counted.rtl");
  ASSERT_EQ(json["levels"].size(), 1u);
  EXPECT_EQ(json["levels"][0]["walls"]["values"][1],
            nlohmann::json({{"value", 999}, {"cells", 5}, {"object", nullptr}}));
  EXPECT_EQ(json["levels"][0]["walls"]["values"][2]["object"], "Red brick");

  // Every level, in slot order, parted by an empty line.
  ASSERT_EQ(Tool({"put", "two.rtl", "4", "counted.rtl"}).code, 0);
  // Slot 1 is filled after slot 4, so the order expected below cannot come from the order of
  // writing.
  ASSERT_EQ(Tool({"put", "two.rtl", "1", "demo.rtl", "Garden court"}).code, 0);
  const ToolRun garden = Tool({"stats", "demo.rtl", "Garden court"});
  run = Tool({"stats", "two.rtl"});
  EXPECT_EQ(run.code, 0) << run.err;
  // substr(6) cuts off "slot N", six characters, so that a level's block can be expected under its
  // new slot number. This works as long as the old number has one digit.
  EXPECT_EQ(run.out, "slot 1" + garden.out.substr(6) + "\nslot 4" + counted.substr(6));

  const ToolRun none = Tool({"stats", "two.rtl", "0"});
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "vexlan-tool: two.rtl: no level '0'\n");
  // Both files go, so that no wall catalogue is left to load. stats then fails as a whole and
  // prints no counts without names.
  std::filesystem::remove("wall.def");
  std::filesystem::remove("wall.bin");
  const ToolRun uncatalogued = Tool({"stats", "two.rtl"});
  EXPECT_EQ(uncatalogued.code, 1);
  EXPECT_EQ(uncatalogued.out, "");
  EXPECT_TRUE(uncatalogued.err.starts_with("vexlan-tool: cannot load the catalogues: "))
      << uncatalogued.err;
}

// The JSON of every demo level against counts made from its planes.
TEST_F(DemoTest, StatsJsonMatchesCountsOfThePlanes) {
  const ToolRun run = Tool({"stats", "demo.rtl", "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  // The loop below indexes four levels, so another number has to stop the test here.
  ASSERT_EQ(json["levels"].size(), 4u);
  for (int slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    const nlohmann::json& level = json["levels"][static_cast<size_t>(slot)];
    EXPECT_EQ(level["slot"], slot);
    const LevelPlanes planes = PlanesOf("demo.rtl", slot);
    for (const PlaneId plane : kPlanes) {
      SCOPED_TRACE(PlaneName(plane));
      const nlohmann::json& stats = level[PlaneName(plane)];
      std::vector<std::pair<int, int>> listed;
      for (const nlohmann::json& value : stats["values"]) {
        listed.emplace_back(value["value"], value["cells"]);
      }
      const std::vector<std::pair<int, int>> counts = CountsOf(*planes[plane]);
      // Vectors compare element by element, so the order of the values, most cells first, is
      // checked along with the counts.
      EXPECT_EQ(listed, counts);
      EXPECT_EQ(stats["nonZero"],
                kPlaneCells - std::count(planes[plane]->cells.begin(), planes[plane]->cells.end(),
                                         uint16_t{0}));
    }
  }
}

} // namespace
