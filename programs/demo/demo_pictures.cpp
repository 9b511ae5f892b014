// The pictures of the demo WAD, drawn procedurally, and the WAD layout.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "programs/demo/demo_internal.h"

namespace demo {
namespace {

// Paints the demo's pictures in code and packs them into WAD bytes. A painter fills a Canvas with
// palette entries from Shade(), varied by the seeded noise of Hash, Grain and Smooth, so no image
// files are read and no random state is kept. Icons take a longer path: they are drawn on a 16 x
// 16 grid, most are turned or outlined there, and then enlarged to 64 x 64. MakeWadLumps runs the
// painters, passes each canvas to the encoder for its format and lists the lumps between group
// markers. EncodeWad then turns that list into one byte array, so the order of the list is the
// order of the directory.
constexpr double kTau = 2.0 * std::numbers::pi;

// Mixes the three inputs into 32 bits that look random but depend on nothing else, so the same
// pixel and seed give the same value on each call. The arithmetic is unsigned on purpose: the
// products overflow, and unsigned overflow wraps where signed overflow would be undefined.
uint32_t Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// -1 .. 1 per pixel.
double Grain(int x, int y, int seed) { return (Hash(x, y, seed) & 0xFFFF) / 32767.5 - 1.0; }

// Smooth value noise 0 .. 1 that repeats every `period` pixels both ways.
double Smooth(double x, double y, int cell, int period, int seed) {
  // The noise sits on a lattice of cells x cells points. `cell` must divide `period` evenly or the
  // pattern will not meet itself at the edge; the callers use pairs such as 4 in 64 and 32 in 256.
  const int cells = period / cell;
  const double fx = x / cell;
  const double fy = y / cell;
  // floor, unlike a plain cast, also rounds negative coordinates down, which keeps tx and ty
  // within 0..1.
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const double tx = fx - x0;
  const double ty = fy - y0;
  auto at = [&](int i, int j) {
    // The double remainder wraps indices on both sides: with 16 cells, 16 becomes 0 and -1 becomes
    // 15. Pixel x = 63 with cell 4 thus blends lattice columns 15 and 0, which joins the right
    // edge to the left.
    return (Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed) & 0xFFFF) /
           65535.0;
  };
  // Eases the blend so that its slope is zero at the lattice points, which hides creases there: a
  // quarter of the way across, tx = 0.25 gives a weight of about 0.16.
  const double sx = tx * tx * (3 - 2 * tx);
  const double sy = ty * ty * (3 - 2 * ty);
  const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Rounds to the nearest integer with halves away from zero, so noise spreads evenly to both sides
// of a base shade; a cast would pull values towards zero.
int Round(double value) { return static_cast<int>(std::lround(value)); }

// ---- Walls (64 x 64) --------------------------------------------------------

Canvas Bricks() {
  // Bricks are 16 x 8 cells including their mortar, and odd rows are shifted by half a brick.
  Canvas c(64, 64, 0);
  for (int y = 0; y < 64; ++y) {
    const int row = y / 8;
    const int shift = (row % 2) * 8;
    for (int x = 0; x < 64; ++x) {
      // Wrapping the shifted column lets a brick cross the picture's edge: in row 1, columns
      // 56..63 and 0..7 both belong to brick 0 and share its shade.
      const int bx = (x + shift) % 64;
      const int brick = bx / 16;
      if (y % 8 == 7 || bx % 16 == 15) {
        c.Set(x, y, Shade(kStone, 9 + Round(Grain(x, y, 1))));
        continue;
      }
      // The hash of brick and row gives the whole brick one base shade of 6..9. With the grain and
      // the edge steps below, the result stays within 3..12, clear of the clamp in Shade().
      int shade = 6 + static_cast<int>(Hash(brick, row, 2) % 4) + Round(Grain(x, y, 3) * 0.8);
      // The top row is lit, the last row and column before the mortar are shaded, as if light fell
      // from above.
      if (y % 8 == 0) shade += 2;
      if (y % 8 == 6 || bx % 16 == 14) shade -= 2;
      c.Set(x, y, Shade(kBrick, shade));
    }
  }
  return c;
}

// Rough stone blocks, 32 x 16 in staggered rows; `mossSeed` > 0 grows moss.
Canvas Stones(int mossSeed) {
  Canvas c(64, 64, 0);
  for (int y = 0; y < 64; ++y) {
    const int row = y / 16;
    const int shift = (row % 2) * 16;
    for (int x = 0; x < 64; ++x) {
      const int bx = (x + shift) % 64;
      const int ly = y % 16;
      const int lx = bx % 32;
      // The joints are two pixels wide, on the last rows and columns of a block. The `continue`
      // below also keeps moss out of them.
      if (ly >= 14 || lx >= 30) {
        c.Set(x, y, Shade(kStone, 2 + Round(Grain(x, y, 4))));
        continue;
      }
      // The base is 7..9, the two noises add -3..3 and the edges below another -3..3, so the
      // extremes are 1 and 15, just inside the ramp.
      int shade = 7 + static_cast<int>(Hash(bx / 32, row, 5) % 3) +
                  Round((Smooth(x, y, 4, 64, 6) - 0.5) * 4 + Grain(x, y, 7) * 0.7);
      if (ly == 0 || lx == 0) shade += 3;
      if (ly == 13 || lx == 29) shade -= 3;
      c.Set(x, y, Shade(kStone, shade));
      if (mossSeed > 0) {
        // The term in y makes moss thicker towards the ground: the top row needs noise above 0.78,
        // while row 63 adds 0.525 and needs only about 0.26.
        const double moss = Smooth(x, y, 8, 64, mossSeed) + y / 120.0;
        // The shade grows with the distance above the threshold. Very dense moss can pass 15 here
        // and relies on the clamp in Shade().
        if (moss > 0.78) c.Set(x, y, Shade(kMoss, 5 + Round((moss - 0.78) * 20 + Grain(x, y, 8))));
      }
    }
  }
  return c;
}

// Four upright planks of 16 columns, each beginning with a dark seam. WoodenDoor() paints over
// this picture, so a change here shows there too.
Canvas Planks() {
  Canvas c(64, 64, 0);
  for (int x = 0; x < 64; ++x) {
    const int plank = x / 16;
    for (int y = 0; y < 64; ++y) {
      if (x % 16 == 0) {
        c.Set(x, y, Shade(kWood, 1));
        continue;
      }
      // A sine across the plank draws the grain lines, and the smooth noise bends them by up to 5
      // radians. Adding the plank number to the seed gives neighbouring planks different grain.
      const double grain = std::sin(kTau * (x % 16) / 7.0 + Smooth(x, y, 8, 64, 9 + plank) * 5);
      int shade = 7 + plank % 2 + Round(grain * 2 + Grain(x, y, 10) * 0.6);
      if (x % 16 == 1) shade += 2;
      if (x % 16 == 15) shade -= 2;
      c.Set(x, y, Shade(kWood, shade));
    }
    // A knot in two of the planks.
  }
  // The knots must follow the loops, which set all 64 x 64 pixels and would paint over them.
  c.FillCircle(24, 40, 2, Shade(kWood, 3));
  c.FillCircle(54, 14, 2, Shade(kWood, 3));
  // Two nails per plank, on its middle column near top and bottom: a light pixel with a dark one
  // below it as its shadow.
  for (int plank = 0; plank < 4; ++plank) {
    for (int ny : {5, 58}) {
      c.Set(plank * 16 + 8, ny, Shade(kSteel, 12));
      c.Set(plank * 16 + 8, ny + 1, Shade(kSteel, 4));
    }
  }
  return c;
}

// A bevelled metal panel with rivets.
Canvas Panel(Ramp ramp) {
  Canvas c(64, 64, 0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      int shade = 8 + Round(Grain(x, y, 11) * 0.6);
      // Taking y modulo 32 stacks two bevelled plates of 64 x 32 in one picture.
      const int ly = y % 32;
      if (x < 2 || ly < 2) shade = 12;
      // Tested after the light edges, so the dark edge wins where both meet: pixel (63, 0) is
      // first given 12 and then 3.
      if (x > 61 || ly > 29) shade = 3;
      c.Set(x, y, Shade(ramp, shade));
    }
  }
  // The steps put rivets at rows 5, 32 and 59 and columns 5, 23, 41 and 59. Each is 2 x 2 pixels,
  // light at the upper left and dark at the lower right, matching the bevel.
  for (int y = 5; y < 64; y += 27) {
    for (int x = 5; x < 64; x += 18) {
      c.Set(x, y, Shade(ramp, 14));
      c.Set(x + 1, y + 1, Shade(ramp, 2));
      c.Set(x + 1, y, Shade(ramp, 11));
      c.Set(x, y + 1, Shade(ramp, 5));
    }
  }
  return c;
}

// One frame of the water animation. `phase` counts quarter turns, so phase 4 would look like phase
// 0; the grain ignores the phase and stays still while the waves move.
Canvas Water(int phase) {
  Canvas c(64, 64, 0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Both waves complete whole cycles over 64 pixels in each direction (2 and 1, then 1 and 4),
      // so the picture tiles without a seam. Their sum lies in -2..2, which keeps the shade below
      // within 1..13.
      const double wave = std::sin(kTau * (x / 32.0 + y / 64.0) + phase * kTau / 4) +
                          std::cos(kTau * (y / 16.0 - x / 64.0) + phase * kTau / 4);
      c.Set(x, y, Shade(kWater, 7 + Round(wave * 2.5 + Grain(x, y, 12) * 0.5)));
    }
  }
  return c;
}

// Text in the demo font, each font pixel drawn as a `scale` square.
void Letter(Canvas& c, int left, int top, const char* text, int scale, uint8_t colour) {
  // A character advances four font columns, three for the glyph and one blank. Unset pixels are
  // left alone so the background shows through, and codes outside the font leave a gap.
  for (int k = 0; text[k] != 0; ++k) {
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < 3; ++x) {
        if (GlyphPixel(text[k], x, y)) {
          c.FillRect(left + (k * 4 + x) * scale, top + y * scale, scale, scale, colour);
        }
      }
    }
  }
}

// The plate and the text are laid out by hand: "EXIT" at scale 2 is 30 pixels wide and 10 high,
// which leaves 6 pixels at each side and 4 above and below inside the red field.
Canvas ExitSign() {
  Canvas c = Panel(kSteel);
  c.FillRect(10, 21, 44, 20, Shade(kGrey, 1));
  c.FillRect(11, 22, 42, 18, Shade(kRed, 2));
  Letter(c, 17, 26, "EXIT", 2, Shade(kRed, 13));
  return c;
}

// The opening is a half circle of radius 20 around (32, 40) on top of straight sides 39 pixels
// wide; the ring follows the same form with radius 25. Pixels outside both keep the stone wall
// painted first.
Canvas Archway() {
  Canvas c = Stones(0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int dx = x - 32;
      const int dy = y - 40;
      const int d2 = dx * dx + dy * dy;
      // Squared distances are compared with squared radii, 400 and 625, which avoids a square
      // root.
      const bool inside = (y >= 40 && std::abs(dx) < 20) || (y < 40 && d2 < 400);
      const bool ring = !inside && ((y >= 40 && std::abs(dx) < 25) || (y < 40 && d2 < 625));
      if (inside) c.Set(x, y, Shade(kGrey, 1 + (y - 20) / 16));
      if (ring) {
        // The angle numbers the stones of the arch, and below row 40 the height adds a step every
        // 8 rows. Above the centre the angle is negative and % keeps the sign: straight up gives
        // -7, and -7 % 3 is -1, so the shade is 7 before grain.
        const int stone = static_cast<int>(std::atan2(dy, dx) * 5) + (y >= 40 ? y / 8 : 0);
        c.Set(x, y, Shade(kSand, 8 + stone % 3 + Round(Grain(x, y, 13) * 0.6)));
      }
    }
  }
  return c;
}

// Draws a solid triangle of six rows, from 1 pixel wide at `tip` to 11 at the base. `direction`
// says where the base lies, so 1 makes the arrow point up and -1 down.
void Arrow(Canvas& c, int cx, int tip, int direction, uint8_t colour) {
  for (int k = 0; k < 6; ++k) c.FillRect(cx - k, tip + direction * k, 2 * k + 1, 1, colour);
}

// Later layers cover earlier ones: guide rails, button plate, the two discs and last the arrows,
// which fit inside the discs.
Canvas LiftWall() {
  Canvas c = Panel(kSteel);
  for (int x : {3, 58}) c.FillRect(x, 0, 3, 64, Shade(kSteel, 4));
  c.FillRect(22, 14, 20, 36, Shade(kGrey, 2));
  c.FillRect(23, 15, 18, 34, Shade(kSteel, 6));
  c.FillCircle(32, 23, 6, Shade(kGold, 6));
  c.FillCircle(32, 41, 6, Shade(kGold, 6));
  Arrow(c, 32, 19, 1, Shade(kGold, 14));
  Arrow(c, 32, 45, -1, Shade(kGold, 14));
  return c;
}

Canvas WoodenDoor() {
  Canvas c = Planks();
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The left and top edges are light and the right one dark; the upper right corner counts as
      // top and stays light. The bottom has no edge.
      if (x < 3 || x > 60 || y < 3) c.Set(x, y, Shade(kWood, x < 3 || y < 3 ? 11 : 2));
    }
  }
  for (int band : {12, 48}) {
    c.FillRect(3, band, 58, 4, Shade(kSteel, 5));
    c.FillRect(3, band, 58, 1, Shade(kSteel, 10));
    for (int x = 6; x < 60; x += 10) c.Set(x, band + 2, Shade(kSteel, 13));
  }
  // A smaller disc in wood over the gold one leaves a ring as the handle.
  c.FillCircle(50, 32, 4, Shade(kGold, 9));
  c.FillCircle(50, 32, 2, Shade(kWood, 4));
  return c;
}

Canvas MetalDoor() {
  Canvas c = Panel(kSteel);
  c.FillRect(20, 8, 24, 14, Shade(kGrey, 2));
  for (int y = 9; y < 21; ++y) {
    // The dark rectangle drawn before stays visible as a one-pixel rim. x - y runs from 1 to 33
    // across the pane, so the blue brightens from shade 9 to 13 towards the upper right.
    for (int x = 21; x < 43; ++x) c.Set(x, y, Shade(kBlue, 9 + (x - y) / 8));
  }
  for (int y = 48; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Pixels with equal x + y share a colour, which gives diagonal warning stripes six pixels
      // wide across the panel's lower quarter.
      c.Set(x, y, ((x + y) / 6) % 2 == 0 ? Shade(kGold, 10) : Shade(kGrey, 2));
    }
  }
  c.FillRect(0, 47, 64, 1, Shade(kSteel, 3));
  return c;
}

Canvas DoorFrame() {
  Canvas c(64, 64, 0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int rib = x % 8;
      int shade = rib < 2 ? 11 : rib > 5 ? 4 : 7;
      c.Set(x, y, Shade(kSteel, shade + Round(Grain(x, y, 14) * 0.5)));
      if (x >= 24 && x < 40) {
        // Adding 64 keeps the dividend positive. Integer division rounds towards zero, so without
        // it the differences -5..5 would all give 0 and make one stripe 11 pixels wide instead of
        // 6.
        c.Set(x, y, ((y - x + 64) / 6) % 2 == 0 ? Shade(kGold, 10) : Shade(kGrey, 2));
      }
    }
  }
  return c;
}

// ---- Floors (128 x 128) ------------------------------------------------------

Canvas Tiles() {
  // Eight tiles fit each way, an even number, so the light and dark pattern continues correctly
  // where two floors meet.
  Canvas c(128, 128, 0);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const bool light = ((x / 16) + (y / 16)) % 2 == 0;
      int shade = (light ? 11 : 5) + Round(Grain(x, y, 15) * 0.7);
      // The joint takes shade 2 of the tile's own ramp, so it is grey beside light tiles and
      // maroon beside dark ones.
      if (x % 16 == 0 || y % 16 == 0) shade = 2;
      c.Set(x, y, Shade(light ? kStone : kBrick, shade));
    }
  }
  return c;
}

Canvas Grass() {
  Canvas c(128, 128, 0);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const double patch = Smooth(x, y, 16, 128, 16);
      // Broad patches move the shade by 0..4 and fine grain by up to 1.5 either way, so the green
      // stays within 3..11.
      c.Set(x, y, Shade(kLeaf, 5 + Round(patch * 4 + Grain(x, y, 17) * 1.5)));
    }
  }
  for (int k = 0; k < 24; ++k) {
    // The second argument only separates the two coordinates of flower k. The range 2..125 leaves
    // room for the petals on all sides.
    const int x = static_cast<int>(Hash(k, 0, 18) % 124) + 2;
    const int y = static_cast<int>(Hash(k, 1, 18) % 124) + 2;
    const uint8_t petal = k % 2 == 0 ? Shade(kGold, 12) : Shade(kPurple, 11);
    c.Set(x - 1, y, petal);
    c.Set(x + 1, y, petal);
    c.Set(x, y - 1, petal);
    c.Set(x, y + 1, petal);
    c.Set(x, y, Shade(kGold, 15));
  }
  return c;
}

// Built like Planks(), but with the planks running along x: the seams and the sine depend on y.
// Here there are eight planks and three base shades.
Canvas CeilingPlanks() {
  Canvas c(128, 128, 0);
  for (int y = 0; y < 128; ++y) {
    const int plank = y / 16;
    for (int x = 0; x < 128; ++x) {
      if (y % 16 == 0) {
        c.Set(x, y, Shade(kWood, 1));
        continue;
      }
      const double grain = std::sin(kTau * (y % 16) / 9.0 + Smooth(x, y, 16, 128, 19 + plank) * 6);
      c.Set(x, y, Shade(kWood, 6 + plank % 3 + Round(grain * 1.5 + Grain(x, y, 20) * 0.5)));
    }
  }
  return c;
}

// ---- Sky (256 x 200) ---------------------------------------------------------

Canvas CloudSky() {
  Canvas c(256, 200, 0);
  for (int x = 0; x < 256; ++x) {
    // The height of the horizon in this column, between rows 152 and 184; rows below it become
    // ground.
    const double hill = 168 + 10 * std::sin(kTau * x / 128.0) + 6 * std::sin(kTau * x / 37.0 + 1);
    for (int y = 0; y < 200; ++y) {
      if (y > hill) {
        c.Set(x, y, Shade(kMoss, 3 + Round((y - hill) / 10.0 + Grain(x, y, 21) * 0.6)));
        continue;
      }
      // Integer steps make the gradient: blue rises from shade 8 to 12 over the first 60 rows,
      // then the sky ramp starts at 0 and reaches 8 at the lowest horizon.
      uint8_t colour = y < 60 ? Shade(kBlue, 8 + y / 12) : Shade(kSky, (y - 60) / 14);
      // Three layers of halving cell size add coarse form and finer detail; their weights sum to
      // 1, so `cloud` stays within 0..1. Doubling y squeezes the clouds to half their height.
      const double cloud = Smooth(x, y * 2.0, 32, 256, 22) * 0.6 +
                           Smooth(x, y * 2.0, 16, 256, 23) * 0.3 +
                           Smooth(x, y * 2.0, 8, 256, 24) * 0.1;
      // Clouds need noise above 0.55 at row 70 and more with distance from it, for example 0.75 at
      // row 150, so they gather in a band.
      const double amount = cloud - 0.55 - std::abs(y - 70) / 400.0;
      // Brightness follows the excess: 0.1 gives shade 13, and from 0.15 on the clamp in Shade()
      // holds it at white.
      if (amount > 0) colour = Shade(kSky, 9 + Round(amount * 40));
      c.Set(x, y, colour);
    }
  }
  return c;
}

// ---- Shapes ------------------------------------------------------------------

Canvas Lamp() {
  Canvas c(64, 64, kTransparent);
  c.FillRect(22, 59, 20, 4, Shade(kSteel, 5));
  c.FillRect(24, 58, 16, 1, Shade(kSteel, 9));
  c.FillRect(31, 20, 3, 38, Shade(kSteel, 7));
  c.FillRect(31, 20, 1, 38, Shade(kSteel, 11));
  // The bulb covers rows 17..25, and the lampshade drawn after it hides the part above row 20, so
  // only its lower side glows beneath the rim.
  c.FillCircle(32, 21, 4, Shade(kFire, 7));
  for (int y = 4; y < 20; ++y) {
    // The lampshade widens by one pixel per side every second row, from a half width of 6 at the
    // top to 13 at row 19. That last row is darkened as a rim.
    const int half = 6 + (y - 4) / 2;
    for (int x = 32 - half; x <= 32 + half; ++x) {
      c.Set(x, y, Shade(kGold, 13 - std::abs(x - 32) / 2 - (y == 19 ? 4 : 0)));
    }
  }
  return c;
}

Canvas Figure() {
  Canvas c(64, 64, kTransparent);
  // The parts are painted from back to front and overlap on purpose: the tunic covers the tops of
  // the legs, and the hair covers the top of the head.
  c.FillRect(25, 40, 6, 20, Shade(kWood, 5)); // legs
  c.FillRect(33, 40, 6, 20, Shade(kWood, 5));
  c.FillRect(24, 60, 7, 4, Shade(kGrey, 2)); // boots
  c.FillRect(33, 60, 7, 4, Shade(kGrey, 2));
  c.FillRect(23, 17, 18, 24, Shade(kBlue, 8)); // tunic
  c.FillRect(23, 36, 18, 2, Shade(kWood, 3));  // belt
  c.FillRect(18, 18, 5, 18, Shade(kBlue, 6));  // arms
  c.FillRect(41, 18, 5, 18, Shade(kBlue, 6));
  c.FillRect(18, 36, 5, 4, Shade(kSkin, 8)); // hands
  c.FillRect(41, 36, 5, 4, Shade(kSkin, 8));
  c.FillCircle(32, 10, 6, Shade(kSkin, 9));  // head
  c.FillRect(26, 3, 13, 4, Shade(kWood, 3)); // hair
  c.Set(30, 10, Shade(kGrey, 1));            // eyes
  c.Set(34, 10, Shade(kGrey, 1));
  c.FillRect(31, 13, 3, 1, Shade(kBrick, 8)); // mouth
  return c;
}

Canvas Barrel() {
  Canvas c(64, 64, kTransparent);
  for (int y = 16; y < 64; ++y) {
    // Half a sine wave bulges the sides from a half width of 14 at both ends to 17 in the middle.
    const int half = 14 + Round(3 * std::sin(std::numbers::pi * (y - 16) / 47.0));
    for (int x = 32 - half; x < 32 + half; ++x) {
      // Counting from the row's own left edge makes the dark stave lines follow the bulge.
      const int stave = (x - 32 + half) % 6;
      c.Set(x, y, Shade(kWood, 6 + (stave == 0 ? -3 : 0) + (x < 28 ? 2 : 0)));
    }
  }
  for (int band : {20, 38, 57}) c.FillRect(17, band, 30, 3, Shade(kSteel, 6));
  for (int x = 18; x < 46; ++x) c.Set(x, 16, Shade(kWood, 10));
  return c;
}

Canvas Plant() {
  Canvas c(64, 64, kTransparent);
  for (int y = 46; y < 64; ++y)
    c.FillRect(22 + (y - 46) / 4, y, 20 - (y - 46) / 2, 1, Shade(kSand, 7));
  c.FillRect(20, 44, 24, 3, Shade(kSand, 10));
  // Nine leaves fan out from the pot's rim, from 18 to 162 degrees. The middle one has its tip at
  // (32, 8), the outer ones at (9, 33) and (55, 33).
  for (int leaf = 0; leaf < 9; ++leaf) {
    const double angle = std::numbers::pi * (0.1 + 0.8 * leaf / 8.0);
    const int tipX = 32 - Round(24 * std::cos(angle));
    const int tipY = 44 - Round(36 * std::sin(angle));
    // Three lines side by side thicken the leaf, darkest on the left. The base shades cycle
    // through 6, 8 and 10 so that neighbours stand apart.
    for (int w = -1; w <= 1; ++w) {
      c.Line(32 + w, 44, tipX + w, tipY, Shade(kLeaf, 6 + leaf % 3 * 2 + w));
    }
  }
  return c;
}

// A table: 64 wide, 44 high.
Canvas Table() {
  // The canvas is cut to the table's height, so the legs end on its last row, 43. Shapes need no
  // fixed size, as their header carries width and height.
  Canvas c(64, 44, kTransparent);
  c.FillRect(2, 8, 60, 6, Shade(kWood, 8));
  c.FillRect(2, 8, 60, 1, Shade(kWood, 12));
  c.FillRect(2, 13, 60, 1, Shade(kWood, 3));
  for (int x : {5, 54}) c.FillRect(x, 14, 5, 30, Shade(kWood, 5));
  c.FillRect(24, 2, 6, 6, Shade(kSteel, 10)); // a cup
  c.FillRect(38, 5, 14, 3, Shade(kSand, 12)); // a book
  return c;
}

Canvas Key() {
  Canvas c(64, 64, kTransparent);
  c.FillCircle(20, 40, 8, Shade(kGold, 10));
  // Painting with the transparent entry cuts the hole, so this must follow the outer disc. In
  // column 20 it splits the gold into rows 32..35 and 45..48, which EncodeShape stores as two
  // posts.
  c.FillCircle(20, 40, 4, kTransparent);
  c.FillRect(27, 38, 26, 4, Shade(kGold, 9));
  c.FillRect(27, 38, 26, 1, Shade(kGold, 14));
  c.FillRect(44, 42, 3, 6, Shade(kGold, 7));
  c.FillRect(50, 42, 3, 8, Shade(kGold, 7));
  return c;
}

// A stone column: 64 wide, 128 high.
Canvas Column() {
  Canvas c(64, 128, kTransparent);
  for (int y = 0; y < 128; ++y) {
    const bool cap = y < 10 || y >= 118;
    // The ten rows at each end form a wider cap and base.
    const int half = cap ? 22 : 15;
    for (int x = 32 - half; x < 32 + half; ++x) {
      // The cosine peaks left of the middle, at column 26 of the shaft, and turns negative towards
      // the right edge. There the shade falls below 0 and Shade() clamps it to black-side shade 0.
      const double light = std::cos(std::numbers::pi * (x - 32 + half * 0.4) / (2 * half));
      c.Set(x, y,
            Shade(kStone, 4 + Round(light * 9 + Grain(x, y, 25) * 0.5) - (cap && y % 10 == 9)));
    }
  }
  return c;
}

// Chains hanging from the ceiling, each ending in a hook.
Canvas Chains() {
  Canvas c(64, 64, kTransparent);
  for (int chain : {18, 44}) {
    const int length = chain == 18 ? 52 : 36;
    for (int y = 0; y < length; ++y) {
      // Links alternate every five rows: first one seen from the front, with two sides and closed
      // ends, then one seen edge-on as a narrow bar.
      if ((y / 5) % 2 == 0) {
        c.FillRect(chain - 2, y, 1, 1, Shade(kSteel, 11));
        c.FillRect(chain + 2, y, 1, 1, Shade(kSteel, 6));
        if (y % 5 == 0 || y % 5 == 4) c.FillRect(chain - 1, y, 3, 1, Shade(kSteel, 9));
      } else {
        c.FillRect(chain - 1, y, 2, 1, Shade(kSteel, 12));
        c.Set(chain + 1, y, Shade(kSteel, 5));
      }
    }
    c.FillRect(chain - 4, length, 9, 3, Shade(kSteel, 8)); // hook
    c.FillRect(chain - 4, length - 4, 2, 4, Shade(kSteel, 8));
  }
  return c;
}

// The player's hand holding a glowing wand, seen from behind.
Canvas Wand() {
  Canvas c(64, 64, kTransparent);
  c.Line(32, 50, 40, 14, Shade(kWood, 8));
  c.Line(33, 50, 41, 14, Shade(kWood, 5));
  c.FillCircle(41, 12, 4, Shade(kPurple, 12));
  c.FillCircle(41, 12, 2, Shade(kPurple, 15));
  // The fist is drawn after the wand and hides its lower end, so the wand seems to be held. It
  // reaches the last row, leaving no gap beneath the hand.
  c.FillRect(24, 44, 18, 20, Shade(kSkin, 8));
  for (int k = 0; k < 4; ++k) c.FillRect(24, 44 + k * 4, 18, 1, Shade(kSkin, 5));
  c.FillRect(20, 48, 5, 12, Shade(kSkin, 10)); // thumb
  return c;
}

// A bolt that slides across a door.
Canvas DoorBolt() {
  Canvas c(64, 64, kTransparent);
  c.FillRect(4, 26, 56, 12, Shade(kSteel, 7));
  c.FillRect(4, 26, 56, 3, Shade(kSteel, 12));
  c.FillRect(4, 35, 56, 3, Shade(kSteel, 4));
  // The brackets are drawn over the bolt, so it appears to slide behind them.
  for (int x : {10, 50}) c.FillRect(x, 20, 5, 24, Shade(kSteel, 5));
  c.FillRect(36, 12, 6, 16, Shade(kSteel, 9));
  c.FillCircle(39, 10, 4, Shade(kSteel, 12));
  return c;
}

// ---- Masked walls (64 x 64) ----------------------------------------------------

// A window: a wooden frame with four panes left open and a dark sill.
Canvas Window() {
  Canvas c(64, 64, kTransparent);
  for (int y = 0; y < 56; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool frame =
          x < 6 || x > 57 || y < 6 || y > 50 || (x >= 30 && x < 34) || (y >= 26 && y < 30);
      if (frame)
        c.Set(x, y, Shade(kWood, 7 + (x < 6 || y < 6 ? 3 : 0) + Round(Grain(x, y, 26) * 0.5)));
    }
  }
  // A run of this entry is stored by EncodeMaskedWall as a three-byte fill post rather than as
  // pixels. In masked walls, use kBlue shade 7 only where that is wanted, since it is the same
  // entry.
  c.FillRect(0, 56, 64, 8, kFillColour); // the shadowed sill
  // Overwrites the first sill row with a light edge, leaving rows 57..63 as the fill run.
  c.FillRect(0, 56, 64, 1, Shade(kStone, 10));
  return c;
}

Canvas Grate() {
  Canvas c(64, 64, kTransparent);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool bar = x % 8 < 2;
      const bool rail = y < 3 || (y >= 30 && y < 33);
      // The bar is tested first, so bars pass in front of the rails where they cross.
      if (bar || rail) c.Set(x, y, Shade(kSteel, bar ? (x % 8 == 0 ? 10 : 6) : 8));
    }
  }
  c.FillRect(0, 58, 64, 6, kFillColour); // the dark drain below
  return c;
}

// A cobweb spun across the upper left corner; the right side stays empty.
Canvas Web() {
  Canvas c(64, 64, kTransparent);
  const uint8_t thread = Shade(kGrey, 13);
  // Five threads fan out from the corner at steps of 22.5 degrees. They are 44 pixels long, so
  // columns 45..63 stay empty and encode as just their end byte.
  for (int k = 0; k <= 4; ++k) {
    const double angle = std::numbers::pi / 2 * k / 4;
    c.Line(0, 0, Round(44 * std::cos(angle)), Round(44 * std::sin(angle)), thread);
  }
  // The rings are straight pieces between neighbouring threads, at distances 10, 20, 30 and 40
  // from the corner.
  for (int ring = 10; ring <= 40; ring += 10) {
    for (int k = 0; k < 4; ++k) {
      const double a0 = std::numbers::pi / 2 * k / 4;
      const double a1 = std::numbers::pi / 2 * (k + 1) / 4;
      c.Line(Round(ring * std::cos(a0)), Round(ring * std::sin(a0)), Round(ring * std::cos(a1)),
             Round(ring * std::sin(a1)), Shade(kGrey, 10));
    }
  }
  return c;
}

Canvas Railing() {
  Canvas c(64, 64, kTransparent);
  c.FillRect(0, 30, 64, 4, Shade(kWood, 9));
  c.FillRect(0, 30, 64, 1, Shade(kWood, 13));
  for (int x = 2; x < 64; x += 8) {
    for (int y = 34; y < 60; ++y) {
      // The balusters are 4 pixels wide in rows 41..51 and 2 elsewhere, centred on the same
      // column.
      const int half = (y > 40 && y < 52) ? 2 : 1;
      c.FillRect(x + 2 - half, y, 2 * half, 1, Shade(kWood, 6));
    }
  }
  c.FillRect(0, 60, 64, 4, kFillColour); // shadow along the floor
  return c;
}

// Iron bars, the last ones broken off.
Canvas Bars() {
  Canvas c(64, 64, kTransparent);
  c.FillRect(0, 0, 64, 4, Shade(kSteel, 5));
  for (int x = 4; x < 64; x += 12) {
    // Bars start at columns 4, 16, 28, 40 and 52; the one at 52 passes this test and stops at row
    // 17.
    const int length = x > 40 ? 18 : 64;
    c.FillRect(x, 4, 3, length - 4, Shade(kSteel, 8));
    c.FillRect(x, 4, 1, length - 4, Shade(kSteel, 12));
  }
  c.FillRect(0, 40, 40, 3, Shade(kSteel, 6));
  c.FillRect(52, 60, 8, 4, kFillColour); // the broken ends on the ground
  return c;
}

// The exit gate: an arch of green light inside a dark portal.
Canvas ExitGate() {
  Canvas c(64, 64, kTransparent);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int dx = x - 32;
      const int dy = y - 24;
      // Arch and opening are half circles around (32, 24), with squared radii 676 and 400,
      // continued downwards by straight sides.
      const bool arch = (y >= 24 && std::abs(dx) < 26) || (y < 24 && dx * dx + dy * dy < 676);
      const bool inner = (y >= 24 && std::abs(dx) < 20) || (y < 24 && dx * dx + dy * dy < 400);
      if (arch && !inner) c.Set(x, y, Shade(kStone, 9 + Round(Grain(x, y, 27) * 0.7)));
      // Lights one pixel in five along diagonals and leaves the rest transparent. Such a lone
      // pixel becomes a post of three bytes, so this pattern weighs on the lump size that
      // MakeWadLumps checks.
      if (inner && (x + y) % 5 == 0) c.Set(x, y, Shade(kLeaf, 12));
      // Set after the dots, so the dark floor from row 53 down is unbroken.
      if (inner && y > 52) c.Set(x, y, kFillColour);
    }
  }
  Letter(c, 26, 8, "EXIT", 1, Shade(kRed, 12));
  return c;
}

// ---- Info markers (64 x 64 shapes) ---------------------------------------------
// A marker is drawn on a 16 x 16 grid, one cell per icon pixel, and enlarged
// to a shape of 4 x 4 blocks: the icon takes every fourth pixel of a 64 x 64
// picture and so shows every cell as drawn.

constexpr int kGrid = 16;

using Art = std::array<const char*, kGrid>;

// An arrow to the north and one to the north-east; the other six directions
// are these turned.
constexpr Art kArrowNorth = {
    "................", ".......##.......", "......####......", ".....######.....",
    "....########....", "...##########...", "..############..", "......####......",
    "......####......", "......####......", "......####......", "......####......",
    "......####......", "......####......", "................", "................",
};
// Needs its own drawing because Turned() makes quarter turns only, which cannot lead from a
// straight arrow to a diagonal one.
constexpr Art kArrowNorthEast = {
    "................", "................", "......########..", ".......#######..",
    "........######..", ".........#####..", "........######..", ".......###.###..",
    "......###...##..", ".....###.....#..", "....###.........", "...###..........",
    "..###...........", "..##............", "................", "................",
};
// Gusts of wind.
constexpr Art kWind = {
    "................", "................", "..########......", "..........#.....",
    ".........#......", "................", "#############...", ".............#..",
    "............#...", "................", "..##########....", "............#...",
    "...........#....", "................", "................", "................",
};

// Turns '#' into `colour` and leaves other characters transparent. Each row must hold 16
// characters, because the index is not checked against the string's length.
Canvas FromArt(const Art& art, uint8_t colour) {
  Canvas grid(kGrid, kGrid, kTransparent);
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) {
      if (art[static_cast<size_t>(y)][x] == '#') grid.Set(x, y, colour);
    }
  }
  return grid;
}

// The grid turned a quarter clockwise.
Canvas Turned(const Canvas& grid) {
  Canvas out(kGrid, kGrid, kTransparent);
  for (int y = 0; y < kGrid; ++y) {
    // Cell (x, y) moves to (15 - y, x), so the top row becomes the right column: (7, 1) goes to
    // (14, 7).
    for (int x = 0; x < kGrid; ++x) out.Set(kGrid - 1 - y, x, grid.At(x, y));
  }
  return out;
}

// A dark edge round the drawing, so that it stands out on any wall.
void Outline(Canvas& grid) {
  // The tests read this copy. Reading `grid` itself would count fresh edge cells as drawing and
  // spread the edge further with each step.
  const Canvas drawn = grid;
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) {
      if (drawn.At(x, y) != kTransparent) continue;
      bool edge = false;
      // The 3 x 3 neighbourhood is cut at the grid's border because Canvas::At does not check its
      // range. A drawing that touches the border gets no edge on that side.
      for (int j = std::max(y - 1, 0); j <= std::min(y + 1, kGrid - 1); ++j) {
        for (int i = std::max(x - 1, 0); i <= std::min(x + 1, kGrid - 1); ++i) {
          edge = edge || drawn.At(i, j) != kTransparent;
        }
      }
      if (edge) grid.Set(x, y, Shade(kGrey, 1));
    }
  }
}

// Expects a 16 x 16 grid. It is the last step for an icon, since turning and outlining count in
// grid cells.
Canvas Enlarged(const Canvas& grid) {
  Canvas c(4 * kGrid, 4 * kGrid, kTransparent);
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) c.FillRect(4 * x, 4 * y, 4, 4, grid.At(x, y));
  }
  return c;
}

// Arrow `eighths` eighths of a turn clockwise from north.
Canvas ArrowMarker(int eighths) {
  // Odd eighths start from the diagonal drawing, and each pair of eighths is one quarter turn: 5
  // takes the north-east arrow and turns it twice, to south-west.
  Canvas grid = FromArt(eighths % 2 == 0 ? kArrowNorth : kArrowNorthEast, Shade(kGold, 13));
  for (int k = 0; k < eighths / 2; ++k) grid = Turned(grid);
  Outline(grid);
  return Enlarged(grid);
}

// A plate with a light rim and a number on it: one digit two cells a pixel,
// more digits one cell a pixel.
Canvas Plate(Ramp ramp) {
  Canvas grid(kGrid, kGrid, kTransparent);
  // One cell stays transparent around the plate; the smaller, darker square leaves a rim one cell
  // wide.
  grid.FillRect(1, 1, 14, 14, Shade(ramp, 10));
  grid.FillRect(2, 2, 12, 12, Shade(ramp, 2));
  return grid;
}

// Takes the plate by value and draws on its own copy, then returns it enlarged.
Canvas NumberOn(Canvas plate, int number) {
  const std::string text = std::to_string(number);
  const int scale = text.size() == 1 ? 2 : 1;
  // The last digit needs no gap after it. For 7 this gives 6 cells at scale 2, placed at column 5
  // and row 3; for 255 it gives 11 cells at scale 1, at column 2 and row 6.
  const int width = (static_cast<int>(text.size()) * 4 - 1) * scale;
  Letter(plate, (kGrid - width) / 2, 8 - 5 * scale / 2, text.c_str(), scale, Shade(kGrey, 15));
  return Enlarged(plate);
}

// A height: a blue plate with the marks of a rule along its top.
Canvas HeightMarker(int height) {
  Canvas plate = Plate(kBlue);
  // The marks stay in row 2, above the digits, which begin at row 3 or lower.
  for (int x = 2; x < 14; x += 2) plate.Set(x, 2, Shade(kBlue, 10));
  return NumberOn(plate, height);
}

// The level that follows: a green plate.
Canvas NextLevelMarker(int level) { return NumberOn(Plate(kLeaf), level); }

Canvas SecretMarker() {
  Canvas grid(kGrid, kGrid, kTransparent);
  // At scale 2 the sign fills columns 5..10 and rows 3..12. Having no plate behind it, it relies
  // on the outline to stand out.
  Letter(grid, 5, 3, "?", 2, Shade(kPurple, 13));
  Outline(grid);
  return Enlarged(grid);
}

Canvas WindMarker() {
  Canvas grid = FromArt(kWind, Shade(kSky, 13));
  Outline(grid);
  return Enlarged(grid);
}

// A round pressure plate.
Canvas TriggerMarker() {
  Canvas grid(kGrid, kGrid, kTransparent);
  // The disc spans columns 1..13 and rows 2..14, which leaves a free cell on each side for the
  // outline.
  grid.FillCircle(7, 8, 6, Shade(kRed, 3));
  grid.FillCircle(7, 8, 4, Shade(kRed, 9));
  grid.FillRect(5, 6, 2, 1, Shade(kRed, 14));
  grid.Set(5, 7, Shade(kRed, 14));
  Outline(grid);
  return Enlarged(grid);
}

} // namespace

// Builds the list in file order. A lump belongs to the group of the marker before it, so where an
// `add` stands decides how the picture is used, and its encoder must suit that group.
std::vector<Lump> MakeWadLumps() {
  std::vector<Lump> lumps;
  auto marker = [&](const char* name) { lumps.push_back({name, {}}); };
  auto add = [&](std::string name, std::vector<uint8_t> bytes) {
    lumps.push_back({std::move(name), std::move(bytes)});
  };
  marker("WALLSTRT");
  add("BRICKS", EncodeWall(Bricks()));
  add("STONES", EncodeWall(Stones(0)));
  // A positive seed turns on the moss; the plain stones above pass 0.
  add("MOSSYSTN", EncodeWall(Stones(30)));
  add("PLANKS", EncodeWall(Planks()));
  add("PANEL", EncodeWall(Panel(kSteel)));
  add("COPPER", EncodeWall(Panel(kSand)));
  marker("ANIMSTRT");
  add("WATER1", EncodeWall(Water(0)));
  add("WATER2", EncodeWall(Water(1)));
  add("WATER3", EncodeWall(Water(2)));
  marker("EXITSTRT");
  add("EXITSIGN", EncodeWall(ExitSign()));
  add("EXITGATE", EncodeMaskedWall(ExitGate()));
  marker("ABVWSTRT");
  add("ARCHWAY", EncodeWall(Archway()));
  marker("ELEVSTRT");
  add("LIFTWALL", EncodeWall(LiftWall()));
  marker("DOORSTRT");
  add("WOODDOOR", EncodeWall(WoodenDoor()));
  add("METLDOOR", EncodeWall(MetalDoor()));
  add("DOORBOLT", EncodeShape(DoorBolt()));
  marker("SIDESTRT");
  add("DOORSIDE", EncodeWall(DoorFrame()));
  marker("UPDNSTRT");
  add("TILES", EncodeFloor(Tiles()));
  add("GRASS", EncodeFloor(Grass()));
  add("CEILING", EncodeFloor(CeilingPlanks()));
  marker("SKYSTART");
  add("CLOUDSKY", EncodeSky(CloudSky()));
  marker("ABVMSTRT");
  add("CHAINS", EncodeShape(Chains()));
  marker("GUNSTART");
  add("WAND", EncodeShape(Wand()));
  marker("SHAPSTRT");
  add("LAMP", EncodeShape(Lamp()));
  add("FIGURE", EncodeShape(Figure()));
  add("BARREL", EncodeShape(Barrel()));
  add("PLANT", EncodeShape(Plant()));
  add("TABLE", EncodeShape(Table()));
  add("KEY", EncodeShape(Key()));
  add("COLUMN", EncodeShape(Column()));
  // Icons of the info plane's markers and of its composed values.
  add("SECRET", EncodeShape(SecretMarker()));
  add("WIND", EncodeShape(WindMarker()));
  add("TRIGGER", EncodeShape(TriggerMarker()));
  // The index serves both as the position in kCompass and as the number of eighths to turn, so
  // that table must stay in clockwise order from north: entry 3, SE, gets ArrowMarker(3).
  for (size_t k = 0; k < kCompass.size(); ++k) {
    add(ArrowLump(kCompass[k]), EncodeShape(ArrowMarker(static_cast<int>(k))));
  }
  for (int h = 0; h <= kLastHeightMarker; ++h) {
    add(HeightLump(h), EncodeShape(HeightMarker(h)));
  }
  // LEVEL255 uses all eight characters of a directory name; a longer one would be cut by
  // EncodeWad.
  for (int level : kNextLevels) {
    add(NextLevelLump(level), EncodeShape(NextLevelMarker(level)));
  }
  marker("HMSKSTRT");
  add("RAILING", EncodeMaskedWall(Railing()));
  add("BARS", EncodeMaskedWall(Bars()));
  marker("MASKSTRT");
  add("WINDOW", EncodeMaskedWall(Window()));
  add("GRATE", EncodeMaskedWall(Grate()));
  add("COBWEB", EncodeMaskedWall(Web()));
  // In the door and exit groups a lump of exactly 4096 bytes reads as a
  // wall; the posts of the other pictures there must never come to that.
  for (const Lump& lump : lumps) {
    // 4096 is 64 x 64, the size EncodeWall gives. The post encoding varies with the drawing, so a
    // small change to either picture can alter its size; the throw stops the build of the WAD if
    // it lands on that number.
    if ((lump.name == "DOORBOLT" || lump.name == "EXITGATE") && lump.bytes.size() == 4096) {
      throw std::logic_error(lump.name + " would read as a wall");
    }
  }
  return lumps;
}

std::vector<uint8_t> EncodeWad(const std::vector<Lump>& lumps) {
  std::vector<uint8_t> out = {'I', 'W', 'A', 'D'};
  // Writes the low byte first, whatever the machine's own byte order: 300 becomes 44, 1, 0, 0.
  auto put32 = [](std::vector<uint8_t>& to, uint32_t value) {
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  // Directory and data grow side by side in separate buffers, because the directory goes last and
  // its position depends on the total size of the data.
  std::vector<uint8_t> directory;
  std::vector<uint8_t> data;
  for (const Lump& lump : lumps) {
    // Offsets count from the start of the file, hence the 12 header bytes. A marker adds no data
    // and shares its offset with the next lump: WALLSTRT and BRICKS both start at 12, and STONES
    // follows at 4108.
    const uint32_t offset = static_cast<uint32_t>(12 + data.size());
    put32(directory, offset);
    put32(directory, static_cast<uint32_t>(lump.bytes.size()));
    // The name field is exactly 8 bytes: shorter names are padded with zeros, and a name of 8 has
    // no zero at its end.
    for (size_t i = 0; i < 8; ++i) {
      directory.push_back(i < lump.name.size() ? static_cast<uint8_t>(lump.name[i]) : 0);
    }
    data.insert(data.end(), lump.bytes.begin(), lump.bytes.end());
  }
  // Completes the 12-byte header: the number of lumps, markers included, then the position of the
  // directory.
  put32(out, static_cast<uint32_t>(lumps.size()));
  put32(out, static_cast<uint32_t>(12 + data.size()));
  // The data must directly follow the header, or the offsets stored above would point to the wrong
  // bytes.
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), directory.begin(), directory.end());
  return out;
}

} // namespace demo
