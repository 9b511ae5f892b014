// A level file as a pack: slots replaced, filled, emptied, moved and
// renamed, each written as Built lays out a file, with a backup, and
// nothing changed when it fails; and two files compared slot by slot.
#include "level/level_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/script.h"
#include "tests/support/level_fixture.h"

namespace {

using namespace level_fixture;
using testing_support::ReadFile;
using testing_support::WriteFile;

using LevelPackTest = LevelTest;

OpenPack Pack(const std::string& file) {
  Result<OpenPack> pack = OpenLevelPack(file);
  EXPECT_TRUE(pack) << file;
  return pack ? std::move(*pack) : NewLevelPack(file, true);
}

// Puts `bytes` under the name as another program replaces a file: written
// beside it and renamed over it, so that a file opened before keeps the
// bytes it had.
void ReplaceByRename(const std::string& name, const std::vector<uint8_t>& bytes) {
  WriteFile(name + ".new", bytes);
  std::filesystem::rename(name + ".new", name);
}

// Takes the level by value, so the caller's copy keeps its old name and can still stand for the
// state before the change.
FixtureLevel Renamed(FixtureLevel level, const std::string& name) {
  level.name = name;
  return level;
}

// Each change on a pack whose three levels were stored out of order with
// other bytes between them: the result is exactly the file that Built would
// lay out for the levels in their new slots, and the old file is the backup.
TEST_F(LevelPackTest, ChangesAreLaidOutAsBuiltLaysOutAFile) {
  const FixtureLevel a = MarkedLevel("Alpha", 1, -5), b = MarkedLevel("Beta", 2, 9),
                     c = MarkedLevel("Gamma", 3, 0), x = MarkedLevel("Extra", 4, 77);
  const FixtureLevel none = EmptySlot();
  WriteFile("other.rtl", BuildLevelFile({none, x}, "RTC"));
  const std::vector<std::array<int, 3>> orders = {{2, 1, 0}, {0, 1, 2}, {1, 2, 0}};
  const std::vector<uint8_t> original = BuildLevelFileStoring({a, b, c}, orders, 5);
  const OpenPack other = Pack("other.rtl");
  const struct {
    const char* what;
    std::function<Result<void>(const OpenPack&)> change;
    std::vector<FixtureLevel> expected;
  } cases[] = {
      {"replace a used slot",
       [&](const OpenPack& p) { return ReplacePackSlot(p, 1, EntryOf(other, 1)); },
       {a, x, c}},
      {"fill an empty slot",
       [&](const OpenPack& p) { return ReplacePackSlot(p, 5, EntryOf(other, 1)); },
       {a, b, c, none, none, x}},
      {"a level of the pack itself into another slot",
       [&](const OpenPack& p) { return ReplacePackSlot(p, 99, EntryOf(p, 0)); },
       [&] {
         std::vector<FixtureLevel> levels(100, none);
         levels[0] = a, levels[1] = b, levels[2] = c, levels[99] = a;
         return levels;
       }()},
      {"empty two slots",
       [](const OpenPack& p) {
         const int slots[] = {0, 2};
         return EmptyPackSlots(p, slots);
       },
       {none, b}},
      {"move down", [](const OpenPack& p) { return MovePackSlot(p, 0, 2); }, {b, c, a}},
      {"move up", [](const OpenPack& p) { return MovePackSlot(p, 2, 0); }, {c, a, b}},
      {"move past empty slots",
       [](const OpenPack& p) { return MovePackSlot(p, 1, 4); },
       {a, c, none, none, b}},
      {"move an empty slot up",
       [](const OpenPack& p) { return MovePackSlot(p, 50, 0); },
       {none, a, b, c}},
      {"move onto itself", [](const OpenPack& p) { return MovePackSlot(p, 1, 1); }, {a, b, c}},
      {"rename",
       [](const OpenPack& p) { return RenamePackSlot(p, 1, "A name of 23 bytes long"); },
       {a, Renamed(b, "A name of 23 bytes long"), c}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveBackups();
    WriteFile("pack.rtl", original);
    ASSERT_TRUE(c.change(Pack("pack.rtl")));
    EXPECT_EQ(ReadFile("pack.rtl"), BuildLevelFile(c.expected));
    EXPECT_EQ(ReadFile("pack.rtl.~1~"), original) << "the backup";
    EXPECT_EQ(DirectoryEntries(),
              (std::vector<std::string>{"other.rtl", "pack.rtl", "pack.rtl.~1~"}));
  }
  EXPECT_EQ(script::Transcript(), ""); // the operations print nothing
}

// A pack keeps its own kind, whatever kind the levels put into it come from.
TEST_F(LevelPackTest, APackKeepsItsKind) {
  WriteFile("combat.rtl", BuildLevelFile({MarkedLevel("C", 1)}, "RTC"));
  WriteFile("game.rtl", BuildLevelFile({MarkedLevel("G", 2)}, "RTL"));
  const OpenPack game = Pack("game.rtl");
  ASSERT_TRUE(ReplacePackSlot(Pack("combat.rtl"), 1, EntryOf(game, 0)));
  EXPECT_EQ(ReadFile("combat.rtl"),
            BuildLevelFile({MarkedLevel("C", 1), MarkedLevel("G", 2)}, "RTC"));
  ASSERT_TRUE(ReplacePackSlot(NewLevelPack("new.rtl", false), 2, EntryOf(game, 0)));
  EXPECT_EQ(ReadFile("new.rtl"),
            BuildLevelFile({EmptySlot(), EmptySlot(), MarkedLevel("G", 2)}, "RTC"));
}

// A change that fails leaves the pack as it was, with no backup and no
// temporary file; the failure is the value of the failing step.
TEST_F(LevelPackTest, AFailedChangeLeavesThePack) {
  const std::vector<uint8_t> original =
      BuildLevelFile({MarkedLevel("Alpha", 1), MarkedLevel("Beta", 2)});
  WriteFile("pack.rtl", original);
  WriteFile("source.rtl", BuildLevelFile({MarkedLevel("Cut", 3)}));
  const OpenPack source = Pack("source.rtl");
  PackEntry pastTheEnd = EntryOf(source, 0);
  pastTheEnd.slot.planeLength[2] += 1000;
  OpenPack packWithDamage = Pack("pack.rtl");
  packWithDamage.directory.slots[1]->planeOffset[0] = 1'000'000;
  const struct {
    const char* what;
    std::function<Result<void>()> change;
    std::string message;
  } cases[] = {
      {"a source plane past its end",
       [&] { return ReplacePackSlot(Pack("pack.rtl"), 0, pastTheEnd); },
       "Error reading from file 'source.rtl'."},
      {"a level kept whose plane cannot be read",
       [&] { return RenamePackSlot(packWithDamage, 0, "New"); },
       "Error reading from file 'pack.rtl'."},
      {"rename of an empty slot", [&] { return RenamePackSlot(Pack("pack.rtl"), 7, "New"); },
       "Invalid level name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<void> result = c.change();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_EQ(ReadFile("pack.rtl"), original);
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"pack.rtl", "source.rtl"}));
  }
}

// The levels a change keeps are copied from the pack as it was opened, even
// when another program has since renamed a new file over its name, laid
// out otherwise: the change never reads the old offsets in the new file.
TEST_F(LevelPackTest, KeptLevelsComeFromTheFileOpenedNotFromItsName) {
  const FixtureLevel a = MarkedLevel("Alpha", 1), b = MarkedLevel("Beta", 2),
                     c = MarkedLevel("Gamma", 3), x = MarkedLevel("Extra", 4);
  FixtureLevel big = MarkedLevel("Big", 5);
  for (auto& plane : big.data) plane.resize(700, 9);
  WriteFile("pack.rtl", BuildLevelFile({a, b, c}));
  WriteFile("other.rtl", BuildLevelFile({x}));
  const OpenPack other = Pack("other.rtl");
  ReplaceByRename("other.rtl", BuildLevelFile({big})); // the source, too
  const struct {
    const char* what;
    std::function<Result<void>(const OpenPack&)> change;
    std::vector<FixtureLevel> expected;
  } cases[] = {
      {"replace",
       [&](const OpenPack& p) { return ReplacePackSlot(p, 1, EntryOf(other, 0)); },
       {a, x, c}},
      {"rename",
       [](const OpenPack& p) { return RenamePackSlot(p, 2, "Third"); },
       {a, b, Renamed(c, "Third")}},
      {"move", [](const OpenPack& p) { return MovePackSlot(p, 0, 2); }, {b, c, a}},
  };
  const std::vector<uint8_t> original = BuildLevelFile({a, b, c});
  const std::vector<uint8_t> replacement = BuildLevelFile({big, c, b, a});
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    RemoveBackups();
    WriteFile("pack.rtl", original);
    const OpenPack opened = Pack("pack.rtl");
    ReplaceByRename("pack.rtl", replacement);
    ASSERT_TRUE(t.change(opened));
    EXPECT_EQ(ReadFile("pack.rtl"), BuildLevelFile(t.expected));
    EXPECT_EQ(ReadFile("pack.rtl.~1~"), replacement) << "what the name held is the backup";
  }
}

// Whether two opens of a pack hold the same levels but in one slot: the
// fields and packed bytes count, where the planes lie does not.
TEST_F(LevelPackTest, SameOtherLevelsComparesFieldsAndBytes) {
  const FixtureLevel a = MarkedLevel("Alpha", 1), b = MarkedLevel("Beta", 2),
                     c = MarkedLevel("Gamma", 3), none = EmptySlot();
  FixtureLevel bytesApart = b;
  bytesApart.data[1][0] ^= 1;
  FixtureLevel flagsApart = b;
  flagsApart.flags += 1;
  WriteFile("before.rtl", BuildLevelFile({a, b, c}));
  const OpenPack before = Pack("before.rtl");
  const struct {
    const char* what;
    std::vector<uint8_t> now;
    int slot;
    bool same;
  } cases[] = {
      {"the same file", BuildLevelFile({a, b, c}), 1, true},
      {"laid out otherwise", BuildLevelFileStoring({a, b, c}, {{2, 1, 0}, {1, 0, 2}, {0, 2, 1}}, 7),
       0, true},
      {"only the slot apart", BuildLevelFile({a, MarkedLevel("New", 9), c}), 1, true},
      {"the slot filled", BuildLevelFile({a, b, c, MarkedLevel("New", 9)}), 3, true},
      {"a kept level's bytes apart", BuildLevelFile({a, bytesApart, c}), 0, false},
      {"a kept level's flags apart", BuildLevelFile({a, flagsApart, c}), 2, false},
      {"a kept level's name apart", BuildLevelFile({a, Renamed(b, "Beta2"), c}), 0, false},
      {"a level more", BuildLevelFile({a, b, c, a}), 0, false},
      {"a level less", BuildLevelFile({a, none, c}), 0, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    WriteFile("now.rtl", t.now);
    const OpenPack now = Pack("now.rtl");
    EXPECT_EQ(SameOtherLevels(before, now, t.slot), t.same);
    EXPECT_EQ(SameOtherLevels(now, before, t.slot), t.same);
  }
  OpenPack damaged = Pack("before.rtl");
  damaged.directory.slots[2]->planeOffset[0] = 1'000'000;
  EXPECT_FALSE(SameOtherLevels(before, damaged, 0)) << "a plane that cannot be read";
  EXPECT_FALSE(SameOtherLevels(before, NewLevelPack("none.rtl", true), 5));
}

// A level packed for a slot: the tag a save would choose, used 1, reserved
// 0, the flags and name given, the planes back to back.
TEST_F(LevelPackTest, PackLevelFillsTheFieldsOfASavedLevel) {
  const auto zero = NewPlane();
  const auto first = PlaneOf([](int i) { return i == 7 ? 0x4344 : 0; });
  const auto both = PlaneOf([](int i) { return i == 7 ? 0x4344 : i == 9 ? 0x4D4B : 0; });
  const Result<PackEntry> plain =
      PackLevel("x.rtl", "Plain", {zero.get(), zero.get(), zero.get()}, -3);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->slot.used, 1u);
  EXPECT_EQ(plain->slot.reserved, 0u);
  EXPECT_EQ(plain->slot.rleTag, 0x4344u);
  EXPECT_EQ(plain->slot.flags, -3);
  EXPECT_STREQ(plain->slot.name, "Plain");
  EXPECT_EQ(plain->planes, (std::vector<uint8_t>{0x44, 0x43, 0, 0x40, 0, 0, 0x44, 0x43, 0, 0x40, 0,
                                                 0, 0x44, 0x43, 0, 0x40, 0, 0}));
  for (size_t p = 0; p < 3; ++p) EXPECT_EQ(plain->slot.planeLength[p], 6u);
  const Result<PackEntry> second = PackLevel("x.rtl", "", {zero.get(), zero.get(), first.get()}, 0);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->slot.rleTag, 0x4D4Bu);
  const Result<PackEntry> neither = PackLevel("x.rtl", "", {both.get(), zero.get(), zero.get()}, 0);
  ASSERT_FALSE(neither);
  EXPECT_EQ(neither.error().message, "Unable to find valid RLE tag.");
}

// Sprites and info stay single runs of 0. The walls are packed with 0x4344, the tag UniformLevel
// stores by default, so one tag unpacks all three planes.
FixtureLevel LevelWith(const std::string& name, const std::function<uint16_t(int)>& walls) {
  FixtureLevel level = UniformLevel(name, 0, 1);
  level.data[0] = PackPlane(*PlaneOf(walls), 0x4344)->bytes;
  return level;
}

TEST_F(LevelPackTest, ComparePacksListsEachDifference) {
  const auto five = [](int) -> uint16_t { return 5; };
  const FixtureLevel a = LevelWith("Hall", five), b = LevelWith("Yard", five);
  // The same cells packed with another tag: the stored bytes differ in every plane, but only the
  // tag may be reported, so planes must be compared unpacked.
  FixtureLevel otherTag = UniformLevel("Hall", 5, 1, 0, 0x4D4B);
  otherTag.data[0] = UniformLevel("", 5, 1, 0, 0x4D4B).data[0];
  FixtureLevel otherFields = a;
  otherFields.reserved = 8;
  otherFields.flags = -1;
  // Rows have 128 cells, so cell 130 is column 2 of row 1, and 16383 is column 127 of row 127.
  const FixtureLevel twoCells = LevelWith("Hall", [](int i) -> uint16_t {
    return i == 130 ? 6 : i == 16383 ? 0 : 5;
  });
  const struct {
    const char* what;
    std::vector<FixtureLevel> before, after;
    const char* afterMagic;
    uint32_t afterUsed; // the used field of slot 0 after
    // Slot, field, column, row, then the values before and after as text. Column and row are -1
    // where no cell is meant, and the slot is -1 for the file's kind. Slots are matched by number
    // alone: Beta's counterpart moved from slot 1 to 2 gives two lines.
    std::vector<PackDifference> expected;
  } cases[] = {
      {"the same", {a, b}, {a, b}, "RTL", 1, {}},
      {"two cells",
       {a},
       {twoCells},
       "RTL",
       1,
       {{0, "walls", 2, 1, "5", "6"}, {0, "walls", 127, 127, "5", "0"}}},
      {"name", {a, b}, {a, Renamed(b, "Court")}, "RTL", 1, {{1, "name", -1, -1, "Yard", "Court"}}},
      {"flags and reserved",
       {a},
       {otherFields},
       "RTL",
       1,
       {{0, "flags", -1, -1, "1", "-1"}, {0, "reserved", -1, -1, "0", "8"}}},
      {"the tag alone", {a}, {otherTag}, "RTL", 1, {{0, "tag", -1, -1, "17220", "19787"}}},
      {"used", {a}, {a}, "RTL", 2, {{0, "used", -1, -1, "1", "2"}}},
      {"slots used on one side",
       {a, b},
       {a, EmptySlot(), b},
       "RTL",
       1,
       {{1, "slot", -1, -1, "used", "empty"}, {2, "slot", -1, -1, "empty", "used"}}},
      {"the kind", {a}, {a}, "RTC", 1, {{-1, "kind", -1, -1, "game", "combat"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("before.rtl", BuildLevelFile(c.before));
    std::vector<uint8_t> after = BuildLevelFile(c.after, c.afterMagic);
    // BuildLevelFile stores 1 in every used slot, so another value has to be patched in. Slot 0
    // starts after the 8 header bytes with its used field, whose low byte is this one.
    after[8] = static_cast<uint8_t>(c.afterUsed);
    WriteFile("after.rtl", after);
    const Result<std::vector<PackDifference>> differences = ComparePacks("before.rtl", "after.rtl");
    ASSERT_TRUE(differences);
    EXPECT_EQ(*differences, c.expected);
  }
  // A side without a file: every used slot of the other is one line.
  WriteFile("empty.rtl", std::vector<uint8_t>{});
  WriteFile("before.rtl", BuildLevelFile({a, EmptySlot(), b}, "RTC"));
  // Both names open and give no bytes. Neither may add a "kind" line, although the other side is a
  // combat pack.
  for (const char* none : {"/dev/null", "empty.rtl"}) {
    SCOPED_TRACE(none);
    const Result<std::vector<PackDifference>> added = ComparePacks(none, "before.rtl");
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, (std::vector<PackDifference>{{0, "slot", -1, -1, "empty", "used"},
                                                   {2, "slot", -1, -1, "empty", "used"}}));
    const Result<std::vector<PackDifference>> removed = ComparePacks("before.rtl", none);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->size(), 2u);
  }
  std::vector<uint8_t> cut = ReadFile("before.rtl");
  // Takes the last word, the run value of slot 2's info plane. The header and slots stay whole, so
  // the failure comes from reading a plane.
  cut.resize(cut.size() - 2);
  WriteFile("cut.rtl", cut);
  const struct {
    const char* a;
    const char* b;
    const char* message;
  } troubles[] = {
      {"before.rtl", "gone.rtl", "Error opening file 'gone.rtl'."},
      {"cut.rtl", "before.rtl", "Error reading from file 'cut.rtl'."},
  };
  for (const auto& t : troubles) {
    SCOPED_TRACE(t.message);
    const Result<std::vector<PackDifference>> differences = ComparePacks(t.a, t.b);
    ASSERT_FALSE(differences);
    EXPECT_EQ(differences.error().message, t.message);
  }
}

} // namespace
