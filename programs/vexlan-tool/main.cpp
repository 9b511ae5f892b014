// vexlan-tool SUBCOMMAND ...: see tool.h and the manual page.
#include <iostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "programs/vexlan-tool/tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const int code =
      vexlan_tool::RunTool(arguments, std::cout, std::cerr, platform::IsTerminal(stderr));
  std::cout.flush();
  return std::cout.fail() ? vexlan_tool::kProblem : code;
}
