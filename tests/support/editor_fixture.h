// Shared set-up for the map editor tests: a palette and a 4x6 font made in
// code, catalogues and planes, screen text read back by glyph colour, and
// helpers that queue mouse states for whole editor sessions.
//
// The font draws every glyph in its own colour, 128 + (code & 127), and the
// palette makes colours 128..254 one light grey, so pictures show plain
// light text while a test can tell every character from its pixels.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/edit_history.h"
#include "editor/editor.h"
#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/map_display.h"
#include "editor/object_selection.h"
#include "editor/prompts.h"
#include "editor/tools.h"
#include "editor/viewport.h"
#include "editor/window_title.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/script.h"
#include "render/cell_picture.h"
#include "tests/support/test_support.h"

namespace editor_test {

constexpr int kGlyphW = 4;
constexpr int kGlyphH = 6;
constexpr int kStatusY = 192;

// 3x5 shapes, one string of 15 cells per character ('#' set).
inline const char* GlyphShape(char c) {
  switch (c) {
    case '0':
      return "####.##.##.####";
    case '1':
      return ".#.##..#..#.###";
    case '2':
      return "###..#####..###";
    case '3':
      return "###..####..####";
    case '4':
      return "#.##.####..#..#";
    case '5':
      return "####..###..####";
    case '6':
      return "####..####.####";
    case '7':
      return "###..#..#..#..#";
    case '8':
      return "####.#####.####";
    case '9':
      return "####.####..####";
    case 'A':
      return ".#.#.####.##.#.";
    case 'B':
      return "##.#.###.#.###.";
    case 'C':
      return "####..#..#..###";
    case 'D':
      return "##.#.##.##.###.";
    case 'E':
      return "####..###..####";
    case 'F':
      return "####..###..#...";
    case 'G':
      return "####..#.##.####";
    case 'H':
      return "#.##.####.##.##";
    case 'I':
      return "###.#..#..#.###";
    case 'J':
      return "..#..#..##.####";
    case 'K':
      return "#.##.###.#.##.#";
    case 'L':
      return "#..#..#..#..###";
    case 'M':
      return "#.#####.##.##.#";
    case 'N':
      return "##.#.##.##.##.#";
    case 'O':
      return "####.##.##.####";
    case 'P':
      return "####.####..#...";
    case 'Q':
      return "####.##.####..#";
    case 'R':
      return "####.###.#.##.#";
    case 'S':
      return "####...#...####";
    case 'T':
      return "###.#..#..#..#.";
    case 'U':
      return "#.##.##.##.####";
    case 'V':
      return "#.##.##.##.#.#.";
    case 'W':
      return "#.##.##.######.";
    case 'X':
      return "#.##.#.#.#.##.#";
    case 'Y':
      return "#.##.#.#..#..#.";
    case 'Z':
      return "###..#.#.#..###";
    case ',':
      return "..........#.#..";
    case '.':
      return ".............#.";
    case ':':
      return "....#.....#....";
    case '-':
      return "......###......";
    case '/':
      return "..#..#.#.#..#..";
    case '?':
      return "###..#.#.....#.";
    case '$':
      return ".####.###.####.";
    case '(':
      return ".#.#..#..#...#.";
    case ')':
      return ".#...#..#..#.#.";
    case '\'':
      return ".#..#..........";
    case ' ':
      return "...............";
    default:
      return "###.#.#.#.#.###";
  }
}

inline uint8_t GlyphColour(uint8_t code) { return static_cast<uint8_t>(128 + (code & 127)); }

// Font file bytes: W = 4, H = 6; each glyph's shape in its own colour; the
// fourth column and the sixth row are the spacing.
inline std::vector<uint8_t> FontFile() {
  std::vector<uint8_t> bytes;
  testing_support::PutU16(bytes, kGlyphW);
  testing_support::PutU16(bytes, kGlyphH);
  const int sheetW = 16 * kGlyphW;
  std::vector<uint8_t> sheet(static_cast<size_t>(sheetW * 16 * kGlyphH), 255);
  for (int code = 1; code < 127; ++code) {
    char shapeOf = static_cast<char>(code);
    if (shapeOf >= 'a' && shapeOf <= 'z') shapeOf = static_cast<char>(shapeOf - 'a' + 'A');
    const char* shape = GlyphShape(shapeOf);
    const int left = (code % 16) * kGlyphW;
    const int top = (code / 16) * kGlyphH;
    for (int j = 0; j < 5; ++j) {
      for (int i = 0; i < 3; ++i) {
        if (shape[j * 3 + i] == '#')
          sheet[static_cast<size_t>((top + j) * sheetW + left + i)] =
              GlyphColour(static_cast<uint8_t>(code));
      }
    }
  }
  bytes.insert(bytes.end(), sheet.begin(), sheet.end());
  return bytes;
}

// Palette file bytes (8-bit components): 0..15 a grey ramp, then ramps of
// brick, wood, stone, grass, water, gold and violet; 128..254 light grey
// for text; 255 white.
inline std::vector<uint8_t> PaletteFile() {
  std::vector<uint8_t> rgb(768);
  const std::array<std::array<int, 3>, 8> ramps = {{{255, 255, 255},
                                                    {200, 80, 60},
                                                    {160, 110, 60},
                                                    {150, 150, 140},
                                                    {70, 170, 70},
                                                    {60, 120, 220},
                                                    {230, 200, 60},
                                                    {170, 90, 200}}};
  for (int i = 0; i < 128; ++i) {
    const auto& ramp = ramps[static_cast<size_t>(i / 16)];
    const int shade = i % 16;
    for (int c = 0; c < 3; ++c)
      rgb[static_cast<size_t>(i * 3 + c)] = static_cast<uint8_t>(ramp[c] * (shade + 2) / 17);
  }
  for (int i = 128; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) rgb[static_cast<size_t>(i * 3 + c)] = i == 255 ? 255 : 220;
  }
  return rgb;
}

inline void WriteEditorFiles() {
  testing_support::WriteFile("vexlan.pal", PaletteFile());
  testing_support::WriteFile("vexlan.fon", FontFile());
}

// ---- Icons and catalogues ---------------------------------------------------
enum class IconKind { None, Brick, Ball, Arrow, Solid, Holes };

inline std::unique_ptr<Image> MakeIcon(IconKind kind, uint8_t colour) {
  if (kind == IconKind::None) return nullptr;
  auto icon = std::make_unique<Image>();
  icon->width = 16;
  icon->height = 16;
  icon->pixels.assign(256, 255);
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) {
      uint8_t& p = icon->pixels[static_cast<size_t>(j * 16 + i)];
      switch (kind) {
        case IconKind::Brick: {
          const bool mortar = j % 4 == 3 || (i + (j / 4 % 2) * 4) % 8 == 7;
          p = mortar ? 255 : static_cast<uint8_t>(colour + (i + j) % 3);
          break;
        }
        case IconKind::Ball: {
          const int dx = 2 * i - 15, dy = 2 * j - 15;
          if (dx * dx + dy * dy < 150) p = static_cast<uint8_t>(colour + (dx + dy < 0 ? 4 : 0));
          break;
        }
        case IconKind::Arrow:
          if ((j >= 6 && j <= 9 && i >= 2 && i <= 9) || (i >= 10 && std::abs(j - 8) <= 13 - i))
            p = colour;
          break;
        case IconKind::Solid:
          p = colour;
          break;
        case IconKind::Holes:
          p = (i + j) % 3 == 0 ? 255 : static_cast<uint8_t>(colour + i % 4);
          break;
        case IconKind::None:
          break;
      }
    }
  }
  return icon;
}

struct ObjectEntry {
  uint16_t id;
  std::optional<std::string> name;
  IconKind icon = IconKind::None;
  uint8_t colour = 20;
};

inline std::unique_ptr<ObjectCatalogue> MakeCatalogue(const std::vector<ObjectEntry>& entries) {
  auto catalogue = std::make_unique<ObjectCatalogue>();
  for (const ObjectEntry& entry : entries) {
    ObjectDef& object = catalogue->objects.emplace_back();
    object.id = entry.id;
    SetObjectName(*catalogue, object, entry.name);
    if (std::unique_ptr<Image> icon = MakeIcon(entry.icon, entry.colour))
      SetObjectIcon(*catalogue, object, icon->width, icon->height, icon->pixels);
  }
  BuildCatalogueIndex(*catalogue);
  return catalogue;
}

// The n-th object of a catalogue, from 0.
inline const ObjectDef* NthObject(const ObjectCatalogue& catalogue, int n) {
  const ObjectDef* object = FirstObject(&catalogue);
  for (int i = 0; i < n && object != nullptr; ++i) object = NextObject(&catalogue, object);
  return object;
}

inline uint8_t Pixel(int x, int y) { return script::Screen()[y * 320 + x]; }

inline std::vector<uint8_t> ScreenCopy() {
  return std::vector<uint8_t>(script::Screen(), script::Screen() + platform::kScreenBytes);
}

// The 16x16 screen square of a cell at (x, y), rows clipped to the screen.
inline std::vector<uint8_t> Square(int x, int y) {
  std::vector<uint8_t> out;
  for (int j = 0; j < 16 && y + j < 200; ++j)
    for (int i = 0; i < 16; ++i) out.push_back(Pixel(x + i, y + j));
  return out;
}

// Reads `count` characters drawn with the test font from (x, y): each
// glyph is known by the colour of its pixels; a blank where none is.
inline std::string ReadText(int x, int y, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    char found = ' ';
    for (int j = 0; j < kGlyphH && found == ' '; ++j) {
      for (int i = 0; i < kGlyphW; ++i) {
        const uint8_t p = Pixel(x + k * kGlyphW + i, y + j);
        if (p >= 128 && p < 255) {
          found = static_cast<char>(p - 128);
          break;
        }
      }
    }
    text.push_back(found);
  }
  return text;
}

inline std::string StatusText(int x, int count) { return ReadText(x, kStatusY, count); }

// True when no pixel of rows 190..199 is set.
inline bool StatusLineBlank() {
  for (int y = 190; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (Pixel(x, y) != 0) return false;
  return true;
}

// ---- Queued input -----------------------------------------------------------
// One mouse state is taken per editor pass; a button change is seen on a
// pass whose position equals the last one.
inline void Mouse(uint16_t buttons, int x, int y) { script::PushMouse(buttons, x, y); }
inline void Extended(uint8_t scan) { script::PushExtended(scan); }
inline void Keys(std::string_view keys) { script::PushKeys(keys); }

// Moves to (x, y), presses and releases the button there.
inline void Click(int x, int y, uint16_t button = 1) {
  Mouse(0, x, y);
  Mouse(button, x, y);
  Mouse(0, x, y);
}

// The screen position of the middle of view cell (i, j).
inline int CellX(int i) { return i * 16 + 8; }
inline int CellY(int j) { return j * 16 + 8; }

// A key byte typed `times` times; an extended key by its scan code.
inline void Key(uint8_t code, int times = 1) {
  for (int n = 0; n < times; ++n) script::PushKey(code);
}
inline void Scan(uint8_t scan, int times = 1) {
  for (int n = 0; n < times; ++n) Extended(scan);
}
// F8 with the digits typed and Enter.
inline void SetValue(const std::string& digits) {
  Extended(0x42);
  Keys(digits + "\r");
}

// A left-button drag over view cells, from the first to the last.
inline void Drag(std::initializer_list<std::pair<int, int>> cells) {
  const auto first = *cells.begin();
  Mouse(0, CellX(first.first), CellY(first.second));
  for (const auto& [i, j] : cells) Mouse(1, CellX(i), CellY(j));
  const auto last = *(cells.end() - 1);
  Mouse(0, CellX(last.first), CellY(last.second));
}

// The first cell where two planes differ, or "" when they are equal.
inline std::string PlaneDifference(const Plane& got, const Plane& want) {
  for (int k = 0; k < kPlaneCells; ++k) {
    if (got.cells[static_cast<size_t>(k)] != want.cells[static_cast<size_t>(k)])
      return "cell (" + std::to_string(k % 128) + ", " + std::to_string(k / 128) + ") holds " +
             std::to_string(got.cells[static_cast<size_t>(k)]) + ", not " +
             std::to_string(want.cells[static_cast<size_t>(k)]);
  }
  return "";
}

// The first pixel of the map area where the screen differs, or "".
constexpr int kMapPixels = 190 * 320;
inline std::string MapDifference(const std::vector<uint8_t>& want) {
  for (int k = 0; k < kMapPixels; ++k) {
    if (script::Screen()[k] != want[static_cast<size_t>(k)])
      return "pixel (" + std::to_string(k % 320) + ", " + std::to_string(k / 320) + ") is " +
             std::to_string(script::Screen()[k]) + ", not " +
             std::to_string(want[static_cast<size_t>(k)]);
  }
  return "";
}

// The map area as a walls plane of values without objects shows it, with
// empty sprites and info planes; with the grid's colour on every pixel
// whose x or y is a multiple of 16.
inline std::vector<uint8_t> ExpectedMap(const Plane& walls, int originX, int originY,
                                        std::optional<uint8_t> grid = std::nullopt) {
  std::vector<uint8_t> want(kMapPixels);
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int cx = originX + x / 16, cy = originY + y / 16;
      uint8_t pixel = cx < 128 && cy < 128
                          ? static_cast<uint8_t>(walls.cells[static_cast<size_t>(cy * 128 + cx)])
                          : 0;
      if (grid && (x % 16 == 0 || y % 16 == 0)) pixel = *grid;
      want[static_cast<size_t>(y * 320 + x)] = pixel;
    }
  }
  return want;
}

// ---- Fixtures -----------------------------------------------------------------
// Owns the planes and catalogues that the editor is given, and the editor's
// state once a test has made it with NewState, EnterDirectly or a session.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.reset();
    testing_support::ResetAll();
    ProgramClipboard() = Clipboard{};
    WriteEditorFiles();
    planes[PlaneId::Walls] = NewPlane();
    planes[PlaneId::Sprites] = NewPlane();
    planes[PlaneId::Info] = NewPlane();
    wallCatalogue = MakeCatalogue({});
    spriteCatalogue = MakeCatalogue({});
    infoCatalogue = MakeCatalogue({});
  }

  Catalogues TheCatalogues() const {
    return {wallCatalogue.get(), spriteCatalogue.get(), infoCatalogue.get()};
  }

  // A fresh state, the editor's entry state, on the planes and the
  // catalogues as they are now.
  EditorState& NewState() {
    state_.emplace(planes, TheCatalogues());
    return *state_;
  }
  EditorState& state() { return *state_; }

  // For operations called directly, outside RunEditor: the editor's entry
  // state, the test font and palette, the pointer shown.
  void EnterDirectly() {
    NewState();
    const std::vector<uint8_t> fontBytes = FontFile();
    font_ = std::make_unique<Font>();
    font_->width = kGlyphW;
    font_->height = kGlyphH;
    font_->sheet.assign(fontBytes.begin() + 4, fontBytes.end());
    SelectFont(font_.get());
    const std::vector<uint8_t> rgb = PaletteFile();
    palette_ = std::make_unique<Palette>();
    for (size_t i = 0; i < 768; ++i) palette_->rgb[i] = static_cast<uint8_t>(rgb[i] / 4);
    SetPalette(palette_.get());
    ShowMouse();
  }

  Plane& PlaneOf(PlaneId plane) {
    switch (plane) {
      case PlaneId::Walls:
        return *planes[PlaneId::Walls];
      case PlaneId::Sprites:
        return *planes[PlaneId::Sprites];
      case PlaneId::Info:
        return *planes[PlaneId::Info];
    }
    return *planes[PlaneId::Walls];
  }

  uint16_t& Cell(PlaneId plane, int cx, int cy) {
    return PlaneOf(plane).cells[static_cast<size_t>(cy * kPlaneSide + cx)];
  }

  // Puts the pointer at (x, y) for the operations that read it.
  static void PointAt(int x, int y) {
    Mouse(0, x, y);
    KeyWaiting(); // a keyboard poll lets the next mouse read take the state
    ReadMouse();
  }

  void SavePicture(const std::string& name) {
    EXPECT_TRUE(testing_support::WriteScreenPng(testing_support::PictureDir() + "/" + name));
  }

  testing_support::TempDir dir_;
  LevelPlanes planes;
  std::unique_ptr<ObjectCatalogue> wallCatalogue;
  std::unique_ptr<ObjectCatalogue> spriteCatalogue;
  std::unique_ptr<ObjectCatalogue> infoCatalogue;
  std::unique_ptr<Font> font_;
  std::unique_ptr<Palette> palette_;

 private:
  std::optional<EditorState> state_; // made after, released before the rest
};

} // namespace editor_test
