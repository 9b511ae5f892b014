// import's input: the file read and turned into a level, JSON or a Tiled
// map, every failure one line that names the file.
#include <filesystem>
#include <new>

#include "platform/out_of_memory.h"
#include "programs/vexlan-tool/tiled.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {

std::optional<LevelData> ReadImportedLevel(const Invocation& call, const std::string& input,
                                           const std::optional<std::string>& tiledName) {
  // The counted allocator ends the program when memory runs out: with this
  // line and code while the input is read. Where the allocator throws
  // instead (sanitizer builds) the same line is given here.
  const std::string outOfMemory = input + ": out of memory";
  const platform::OutOfMemoryEndScope end(
      "vexlan-tool: " + TerminalText(outOfMemory, call.terminal), kProblem);
  try {
    const Reasoned<std::string> text = ReadInput(input);
    if (!text) {
      call.Fail(input + ": " + text.reason());
      return std::nullopt;
    }
    Reasoned<LevelData> level =
        TiledFormatOf(input)
            ? LevelFromTiled(*text, input,
                             tiledName.value_or(std::filesystem::path(input).stem().string()))
            : LevelFromJson(*text);
    if (!level) {
      call.Fail(input + ": " + level.reason());
      return std::nullopt;
    }
    return std::move(*level);
  } catch (const std::bad_alloc&) {
    call.Fail(outOfMemory);
    return std::nullopt;
  }
}

} // namespace vexlan_tool
