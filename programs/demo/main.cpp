// vexlan-demo [--force] [--] DIR: writes a complete demo directory.
//
// Design notes:
// - The folder DIR is in must exist: a mistyped path is reported instead of
//   being created with all its parents.
// - A DIR that already holds files is only written into with --force, since
//   a demo directory is where levels get saved. The files it replaces are
//   kept as numbered backups by the maker's writes, as the editor's saves
//   keep them; files that are not demo files are left alone.
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/pending_files.h"
#include "programs/demo/demo_data.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHelp = R"(usage: vexlan-demo [--force] [--] DIR
Writes a demo directory for the Vexlan Editor into DIR: a WAD file, a
palette, a font, the three definition files, a settings file and the sample
level file demo.rtl. DIR is created when missing; the folder it is in must
exist.

  --force    also write into a DIR that already holds files: every demo file
             there is replaced, the old one kept as NAME.~1~, NAME.~2~, ...
  --help     show this help and exit
  --version  show the version and exit
  --         end of the options (for a DIR that starts with -)

Exit status: 0 written, 1 DIR cannot be written, 2 wrong usage.
)";

int UsageError(const std::string& message) {
  std::cerr << "vexlan-demo: " << message << " (see vexlan-demo --help)\n";
  return 2;
}

int Failure(const std::string& message) {
  std::cerr << "vexlan-demo: " << message << "\n";
  return 1;
}

// Whether the maker may write into `directory`; the refusal otherwise.
std::string Refusal(const std::string& directory, bool force) {
  std::error_code error;
  fs::path path(directory);
  if (!path.has_filename()) path = path.parent_path(); // DIR/ names DIR
  fs::path parent = path.parent_path();
  if (parent.empty()) parent = ".";
  const fs::file_status status = fs::status(directory, error);
  if (!fs::exists(status)) {
    const fs::file_status above = fs::status(parent, error);
    if (!fs::exists(above))
      return "cannot create " + directory + ": " + parent.string() + " does not exist";
    if (!fs::is_directory(above)) {
      return "cannot create " + directory + ": " + parent.string() + " is not a directory";
    }
    return "";
  }
  if (!fs::is_directory(status)) return directory + " exists and is not a directory";
  const bool holdsFiles = fs::directory_iterator(directory, error) != fs::directory_iterator();
  if (error) return "cannot read " + directory + ": " + error.message();
  if (holdsFiles && !force) {
    return directory + " already holds files; --force replaces the demo files in it";
  }
  return "";
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  bool force = false;
  bool options = true;
  std::vector<std::string> operands;
  for (const std::string_view arg : args) {
    if (options && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options = false;
      } else if (arg == "--help" || arg == "-h") {
        std::cout << kHelp;
        return 0;
      } else if (arg == "--version") {
        std::cout << "vexlan-demo (Vexlan Editor) " << VEXLAN_VERSION << "\n";
        return 0;
      } else if (arg == "--force") {
        force = true;
      } else {
        return UsageError("unknown option " + std::string(arg));
      }
    } else {
      operands.emplace_back(arg);
    }
  }
  if (operands.empty()) return UsageError("no directory given");
  if (operands.size() > 1) return UsageError("one directory only, not " + operands[1] + " too");
  const std::string& directory = operands[0];
  if (directory.empty()) return UsageError("the directory name is empty");
  if (const std::string refusal = Refusal(directory, force); !refusal.empty()) {
    return Failure(refusal);
  }
  const int result = MakeDemoDirectory(directory);
  for (const std::string& path : platform::TakeRemovedLeftovers()) {
    std::cerr << "vexlan-demo: Removed '" << path
              << "', left by a program that ended during a save.\n";
  }
  if (result == 0) std::cout << "Demo directory written to " << directory << "\n";
  return result;
}
