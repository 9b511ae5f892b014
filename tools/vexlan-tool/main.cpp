// vexlan-tool SUBCOMMAND ...: see tool.h and the manual page.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/vexlan-tool/tool.h"

// Passes the command-line arguments to RunTool and returns its exit code.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const int code =
      vexlan_tool::RunTool(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
  // Flushing first lets the test below catch late write errors.
  std::cout.flush();
  return std::cout.fail() ? vexlan_tool::kProblem : code;
}
