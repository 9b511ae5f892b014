// extract: one WAD picture lump as a PNG file.
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"
#include "wad/wad.h"

namespace vexlan_tool {

// Each stage returns at its first failure, and the PNG is built fully in memory before WriteOutput
// runs, so a bad palette, WAD or lump leaves the output untouched. The output name is settled
// first, before a file is read.
int ExtractCommand(Invocation& call) {
  const std::string& wad = call.positional[0];
  const std::string& lump = call.positional[1];
  const std::optional<std::string> output = PictureOutput(call);
  if (!output) return kUsage;
  const std::string palettePath = call.Has("--palette") ? call.Value("--palette") : "vexlan.pal";
  const Result<std::unique_ptr<Palette>> read = ReadPaletteFile(palettePath.c_str());
  // Only a failure to open the palette gets the error's own text; every other kind becomes one
  // fixed message.
  if (!read && read.error().kind == ErrorKind::Open) return call.Fail(ErrorText(read.error()));
  if (!read) return call.Fail(palettePath + ": not a palette file that can be read");
  const std::unique_ptr<Palette>& palette = *read;
  const Result<std::unique_ptr<WadDirectory>> wadRead = ReadWadDirectory(wad.c_str());
  if (!wadRead) return call.Fail(ErrorText(wadRead.error()));
  const std::unique_ptr<WadDirectory>& directory = *wadRead;
  const int32_t index = FindLump(*directory, lump.c_str());
  if (index < 0) return call.Fail(wad + ": no lump '" + lump + "'");
  // Classifying before decoding keeps two cases apart: a lump that is no picture, and a picture
  // whose data cannot be decoded.
  if (ClassifyLump(*directory, index) == PictureKind::NoPicture) {
    return call.Fail(wad + ": lump '" + lump + "' is no picture");
  }
  std::unique_ptr<Image> picture = ReadEntryPicture(*directory, index);
  if (!picture) return call.Fail(wad + ": lump '" + lump + "' cannot be decoded");
  const std::optional<std::string> png = EncodeIndexedPng(*picture, *palette);
  if (!png) return call.Fail(wad + ": lump '" + lump + "' has no pixels");
  if (!WriteOutput(*output, *png, call.out)) return call.OutputFailed(*output);
  return kSuccess;
}

} // namespace vexlan_tool
