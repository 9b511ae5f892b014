// vexlan-bigdata DIR [OBJECTS [PICTURES]]: writes the large data set that
// start-up is measured with: a WAD of 16,000 entries (about 22 MB) with
// pictures of all five kinds, the settings, palette and font files, and
// "wall.def", "sprite.def" and "info.def" of OBJECTS objects each (5000
// unless given), whose icons are lumps of that WAD. A smaller OBJECTS scales
// the WAD with it (3.2 entries per object) and keeps every kind of line and
// picture. PICTURES (fewer than OBJECTS) gives each file only that many
// icon lumps of its own, which its later objects name again in turn, and
// the WAD 3.2 entries per icon lump: 5000 104 makes a WAD of about 1,000
// entries for 3 x 5000 objects.
//
// Every object line is one of a few forms the compiler must handle alike:
// decimal, hexadecimal and blank-led ids, icon names in either case, the
// alignments "0", "1", "" and none, names with semicolons or none at all,
// objects without an icon, and between them comment and blank lines. The
// sprite file starts with icons that give no picture (a post past the
// picture's height, a marker lump) and with the specially named shapes.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "programs/demo/demo_internal.h"

namespace {

using demo::Canvas;
using demo::Lump;
using demo::Ramp;

struct Random {
  uint32_t state;
  int Next(int bound) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(bound));
  }
};

constexpr Ramp kRamps[] = {demo::kStone, demo::kBrick, demo::kWood, demo::kSand,  demo::kLeaf,
                           demo::kBlue,  demo::kSteel, demo::kMoss, demo::kWater, demo::kPurple};

Ramp PickRamp(Random& random) { return kRamps[random.Next(std::size(kRamps))]; }

// A solid picture: shaded bands of one ramp with blocks and lines on top.
Canvas SolidPicture(int width, int height, uint32_t seed) {
  Random random{seed};
  const Ramp ramp = PickRamp(random);
  const int band = 4 + random.Next(12);
  Canvas c(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      c.Set(x, y, demo::Shade(ramp, 4 + ((x / band + y / band) % 3) * 3 + (x * 7 + y * 3) % 3));
    }
  }
  for (int k = 0; k < 6; ++k) {
    c.FillRect(random.Next(width), random.Next(height), 2 + random.Next(width / 2),
               2 + random.Next(height / 2), demo::Shade(PickRamp(random), random.Next(16)));
    c.Line(random.Next(width), random.Next(height), random.Next(width), random.Next(height),
           demo::Shade(demo::kGrey, random.Next(16)));
  }
  return c;
}

// A picture on a transparent ground: a few blobs, bars and lines, and for a
// masked wall some dark fill runs.
Canvas SparsePicture(int width, int height, uint32_t seed, bool masked) {
  Random random{seed};
  Canvas c(width, height, demo::kTransparent);
  const int blobs = 1 + random.Next(3);
  for (int k = 0; k < blobs; ++k) {
    const int radius = 1 + random.Next(std::max(1, std::min(width, height) / 5));
    c.FillCircle(random.Next(width), random.Next(height), radius,
                 demo::Shade(PickRamp(random), 3 + random.Next(12)));
    c.Line(random.Next(width), random.Next(height), random.Next(width), random.Next(height),
           demo::Shade(PickRamp(random), random.Next(16)));
  }
  c.FillRect(random.Next(width), random.Next(height), 1 + random.Next(width / 3 + 1),
             1 + random.Next(4), demo::Shade(PickRamp(random), 8));
  if (masked) {
    c.FillRect(0, height - 1 - random.Next(6), width, 1 + random.Next(3), demo::kFillColour);
  }
  return c;
}

struct Size {
  int width;
  int height;
};

// Shape sizes: every case of icon sampling, including the ones that leave
// the icon blank (too narrow, too wide).
constexpr Size kShapeSizes[] = {{64, 64},  {64, 44}, {64, 100}, {40, 30},  {32, 96}, {24, 24},
                                {100, 20}, {64, 64}, {48, 48},  {6, 6},    {64, 44}, {130, 40},
                                {64, 128}, {16, 64}, {64, 64},  {120, 90}, {7, 120}, {32, 32}};

// The lumps of the WAD, group by group, markers first in their group.
struct Groups {
  std::vector<Lump> front; // before the first marker: no pictures
  std::vector<Lump> walls, anims, doors, exits, floors, skies, shapes, hmasks, masks, tail;
};

std::string LumpName(char letter, int number) {
  char name[9];
  std::snprintf(name, sizeof name, "%c%06d", letter, number % 1000000);
  return name;
}

// The icon lump of one object: drawn, encoded, put into its group.
std::string AddWall(std::vector<Lump>& group, char letter, int number) {
  std::string name = LumpName(letter, number);
  group.push_back({name, demo::EncodeWall(SolidPicture(64, 64, 1000u + number))});
  return name;
}

// A lump in the door or exit group whose size happens to be 4096 reads as
// a wall there; one more column of the picture makes it some other size.
std::vector<uint8_t> NotWallSized(std::vector<uint8_t> bytes, const Canvas& picture, bool masked) {
  if (bytes.size() != 4096) return bytes;
  Canvas wider(picture.width + 1, picture.height, demo::kTransparent);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) wider.Set(x, y, picture.At(x, y));
  }
  return masked ? demo::EncodeMaskedWall(wider) : demo::EncodeShape(wider);
}

std::string AddMasked(std::vector<Lump>& group, char letter, int number, bool notWallSized) {
  std::string name = LumpName(letter, number);
  const Canvas picture = SparsePicture(64, 64, 2000u + number, true);
  std::vector<uint8_t> bytes = demo::EncodeMaskedWall(picture);
  if (notWallSized) bytes = NotWallSized(std::move(bytes), picture, true);
  group.push_back({name, std::move(bytes)});
  return name;
}

std::string AddShape(std::vector<Lump>& group, char letter, int number) {
  std::string name = LumpName(letter, number);
  const Size size =
      number % 997 == 500 ? Size{256, 200} : kShapeSizes[number % std::size(kShapeSizes)];
  group.push_back(
      {name, demo::EncodeShape(SparsePicture(size.width, size.height, 3000u + number, false))});
  return name;
}

std::string AddFloor(std::vector<Lump>& group, int number) {
  std::string name = LumpName('F', number);
  group.push_back({name, demo::EncodeFloor(SolidPicture(128, 128, 4000u + number))});
  return name;
}

std::string AddSky(std::vector<Lump>& group, int number) {
  std::string name = LumpName('S', number);
  group.push_back({name, demo::EncodeSky(SolidPicture(256, 200, 5000u + number))});
  return name;
}

// One definition file being written, with CR LF line ends.
struct Definitions {
  std::string text;
  int objects = 0;

  void Line(std::string_view line) {
    text += line;
    text += "\r\n";
  }

  // One object line; the form varies with the object's number.
  void Object(const std::string& kind, const std::string& icon, int number) {
    const int n = objects++;
    if (n % 40 == 39) Line("; " + kind + " " + std::to_string(n + 1) + " and on");
    if (n % 97 == 96) Line("");
    const uint16_t id = static_cast<uint16_t>(n % 89 == 88 ? n : n + 1); // some ids twice
    char idText[16];
    if (n % 3 == 1) {
      std::snprintf(idText, sizeof idText, "$%X", id);
    } else if (n % 11 == 5) {
      std::snprintf(idText, sizeof idText, "  %u", id);
    } else {
      std::snprintf(idText, sizeof idText, "%u", id);
    }
    std::string iconText = n % 500 == 250 ? "" : icon;
    if (n % 7 == 3) {
      for (char& c : iconText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const char* alignment = n % 5 == 1 ? "1" : n % 5 == 3 ? "" : "0";
    std::string line = "\"" + std::string(idText) + "\"\t\"" + iconText + "\"";
    if (n % 13 == 6) {
      // no alignment and no name
    } else if (n % 13 == 9) {
      line += " \"" + std::string(alignment) + "\"";
    } else {
      std::string name = kind + " " + std::to_string(number);
      if (n % 17 == 8) name += "; keeps its semicolon";
      line += "\t\"" + std::string(alignment) + "\"\t\"" + name + "\"";
      if (n % 19 == 4) line += "\t; a comment after the name";
    }
    Line(line);
  }
};

std::vector<Lump> Assemble(Groups& groups) {
  std::vector<Lump> lumps;
  auto group = [&](const char* marker, std::vector<Lump>& members) {
    if (marker != nullptr) lumps.push_back({marker, {}});
    for (Lump& lump : members) lumps.push_back(std::move(lump));
  };
  group(nullptr, groups.front);
  group("WALLSTRT", groups.walls);
  group("ANIMSTRT", groups.anims);
  group("DOORSTRT", groups.doors);
  group("EXITSTRT", groups.exits);
  group("UPDNSTRT", groups.floors);
  group("SKYSTART", groups.skies);
  group("SHAPSTRT", groups.shapes);
  group("HMSKSTRT", groups.hmasks);
  group("MASKSTRT", groups.masks);
  group("DATAEND", groups.tail);
  return lumps;
}

constexpr int kMarkers = 10;

void WriteBytes(const std::filesystem::path& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + name.string());
}

void WriteBytes(const std::filesystem::path& name, const std::vector<uint8_t>& bytes) {
  WriteBytes(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int MakeBigData(const std::filesystem::path& directory, int objects, int pictures) {
  Groups groups;
  Definitions walls;
  Definitions sprites;
  Definitions info;
  walls.Line("; Walls: \"id\" \"icon lump\" \"alignment\" \"name\"");
  sprites.Line("; Sprites: \"id\" \"icon lump\" \"alignment\" \"name\"");
  info.Line("; Info objects: \"id\" \"icon lump\" \"alignment\" \"name\"");

  // Icons that decode to nothing, and the shapes known by name.
  {
    std::vector<uint8_t> broken = demo::EncodeShape(SparsePicture(32, 32, 7, false));
    broken[4] = 1; // every post below row 0 now runs past the picture's height
    broken[5] = 0;
    groups.shapes.push_back({"PBROKEN", std::move(broken)});
    sprites.Object("Broken", "PBROKEN", 0);
    sprites.Object("Marker", "SHAPSTRT", 0);
    groups.doors.push_back({"SDOOR4A", demo::EncodeShape(SparsePicture(64, 64, 8, false))});
    sprites.Object("Door bolt", "SDOOR4A", 0);
    groups.hmasks.push_back({"HSWITCH3", demo::EncodeShape(SparsePicture(40, 64, 9, false))});
    sprites.Object("Switch", "HSWITCH3", 0);
    groups.hmasks.push_back({"HSWITCH", demo::EncodeShape(SparsePicture(40, 64, 10, false))});
  }

  // The icon lumps of each file, by object number; beyond PICTURES an object
  // names the lump of an earlier one.
  std::vector<std::string> named[3];
  const auto again = [&](int file, int n) -> const std::string* {
    return n >= pictures ? &named[file][static_cast<size_t>(n % pictures)] : nullptr;
  };
  for (int n = 0; walls.objects < objects; ++n) {
    const int slot = n % 50;
    std::string icon;
    if (const std::string* earlier = again(0, n)) {
      icon = *earlier;
    } else if (n % 1000 == 9) {
      icon = AddSky(groups.skies, n);
    } else if (slot == 1) {
      icon = AddWall(groups.anims, 'A', n);
    } else if (slot == 2) {
      icon = AddWall(groups.doors, 'D', n);
    } else if (slot == 3) {
      icon = AddWall(groups.exits, 'E', n);
    } else if (slot == 4) {
      icon = AddFloor(groups.floors, n);
    } else if (slot % 2 == 1) {
      icon = AddMasked(groups.exits, 'X', n, true);
    } else {
      icon = AddWall(groups.walls, 'W', n);
    }
    if (n < pictures) named[0].push_back(icon);
    walls.Object("Wall", icon, n);
  }
  for (int n = 0; sprites.objects < objects; ++n) {
    const std::string* earlier = again(1, n);
    const std::string icon = earlier != nullptr ? *earlier
                             : n % 50 == 7      ? AddShape(groups.doors, 'B', n)
                                                : AddShape(groups.shapes, 'P', n);
    if (n < pictures) named[1].push_back(icon);
    sprites.Object("Sprite", icon, n);
  }
  for (int n = 0; info.objects < objects; ++n) {
    const int slot = n % 10;
    const std::string* earlier = again(2, n);
    const std::string icon = earlier != nullptr ? *earlier
                             : slot < 6         ? AddMasked(groups.masks, 'M', n, false)
                             : slot < 8         ? AddMasked(groups.hmasks, 'H', n, false)
                                                : AddShape(groups.shapes, 'Q', n);
    if (n < pictures) named[2].push_back(icon);
    info.Object("Info", icon, n);
  }

  // Lumps that are no pictures, before the first marker and after the last,
  // up to 3.2 entries per object (per icon lump with PICTURES).
  const size_t used = groups.walls.size() + groups.anims.size() + groups.doors.size() +
                      groups.exits.size() + groups.floors.size() + groups.skies.size() +
                      groups.shapes.size() + groups.hmasks.size() + groups.masks.size() + kMarkers;
  const size_t total = pictures < objects ? static_cast<size_t>(pictures) * 3 * 16 / 5
                                          : static_cast<size_t>(objects) * 16 / 5;
  Random random{99};
  for (size_t k = 0; used + k < total; ++k) {
    std::vector<uint8_t> bytes(static_cast<size_t>(64 + random.Next(640)));
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random.Next(256));
    (k % 8 == 0 ? groups.front : groups.tail)
        .push_back({LumpName('Z', static_cast<int>(k)), bytes});
  }

  const std::vector<Lump> lumps = Assemble(groups);
  std::filesystem::create_directories(directory);
  WriteBytes(directory / "big.wad", demo::EncodeWad(lumps));
  WriteBytes(directory / "vexlan.pal", demo::MakePalette());
  WriteBytes(directory / "vexlan.fon", demo::MakeFont());
  WriteBytes(directory / "vexlan.ini",
             "; Settings of the large measuring set.\r\n"
             "\"WadFilename\"       \"big.wad\"\r\n"
             "\"CreateGameLevels\"  \"1\"\r\n"
             "\"GameFlags\"         \"1\"\r\n"
             "\"CombatFlags\"       \"$0\"\r\n");
  WriteBytes(directory / "wall.def", walls.text);
  WriteBytes(directory / "sprite.def", sprites.text);
  WriteBytes(directory / "info.def", info.text);
  std::cout << lumps.size() << " WAD entries, " << std::filesystem::file_size(directory / "big.wad")
            << " bytes; " << walls.objects << " + " << sprites.objects << " + " << info.objects
            << " objects\n";
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: vexlan-bigdata DIR [OBJECTS [PICTURES]]\n";
    return 2;
  }
  const auto number = [](std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
  };
  int objects = 5000;
  // The WAD directory holds at most 16382 entries.
  if (argc >= 3 && (!number(argv[2], objects) || objects < 8 || objects > 5100)) {
    std::cerr << "vexlan-bigdata: OBJECTS must be a number from 8 to 5100\n";
    return 2;
  }
  int pictures = objects;
  if (argc == 4 && (!number(argv[3], pictures) || pictures < 8 || pictures > objects)) {
    std::cerr << "vexlan-bigdata: PICTURES must be a number from 8 to OBJECTS\n";
    return 2;
  }
  try {
    return MakeBigData(argv[1], objects, pictures);
  } catch (const std::exception& failure) {
    std::cerr << "vexlan-bigdata: " << failure.what() << "\n";
    return 1;
  }
}
