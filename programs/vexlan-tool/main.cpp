// vexlan-tool SUBCOMMAND ...: see tool.h and the manual page.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/out_of_memory.h"
#include "programs/vexlan-tool/tool.h"

int main(int argc, char** argv) {
  // A failure like any other: one line and exit code 1 (import names its
  // input instead).
  platform::SetOutOfMemoryEnd("vexlan-tool: out of memory", vexlan_tool::kProblem);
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
