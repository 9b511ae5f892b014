// vexlan-tool SUBCOMMAND ...: see tool.h and the manual page.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "programs/vexlan-tool/tool.h"

int main(int argc, char** argv) {
  try {
    vexlan_tool::SystemOutput buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return vexlan_tool::RunTool(arguments, out, std::cerr,
                                {platform::IsTerminal(stdout), platform::IsTerminal(stderr)});
  } catch (...) {
    // RunTool catches what a run throws; this is for what lies around it.
    std::fputs("vexlan-tool: an unexpected error ended the run\n", stderr);
    return vexlan_tool::kProblem;
  }
}
