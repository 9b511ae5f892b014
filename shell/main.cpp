// vexlan [--help | --version]: the editor (shell/shell.h).
//
// The program works on the files of the current directory and takes no
// other arguments. --help and --version answer on standard output, GNU
// style, without starting the editor; anything else is a usage error of
// one line on standard error, exit code 2, before the terminal is touched.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/utf8.h"
#include "shell/shell.h"

namespace {

constexpr const char* kHelp = R"(usage: vexlan [--help | --version]
Vexlan Editor: a level editor for a grid-based first-person action game. A
text command shell opens, creates, combines and inspects level files; New
and Edit paint a level's walls, sprites and info planes in a map editor
window; Wads shows the pictures of the game's WAD file. Type Help at the
Command prompt for the commands.
It works in the current directory, which holds the settings vexlan.ini, the
WAD file they name (zuzezad.wad by default), the definition files wall.def,
sprite.def and info.def, and vexlan.pal and vexlan.fon;
vexlan-demo DIR writes such a directory to try the editor in.
  --help     show this help and exit
  --version  show the version and exit
Exit status: 0 after Quit or at the end of the input, 1 when the WAD file or
a catalogue cannot be read at start-up or the terminal hangs up, 2 wrong
usage, 203 out of memory.
)";

int UsageError(const std::string& message) {
  const std::string shown =
      platform::IsTerminal(stderr) ? platform::ShowableText(message, true) : message;
  std::fprintf(stderr, "vexlan: %s (see vexlan --help)\n", shown.c_str());
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "--help" || argument == "-h")) {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (options && argument == "--version") {
      std::fputs("vexlan (Vexlan Editor) " VEXLAN_VERSION "\n", stdout);
      return 0;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option '" + std::string(argument) + "'");
    } else {
      return UsageError("extra operand '" + std::string(argument) + "'");
    }
  }
  return RunProgram();
}
