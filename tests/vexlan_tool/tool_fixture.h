// What the tests of vexlan-tool share: a run of the tool in-process, and a
// test that starts in a fresh demo directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "programs/demo/demo_data.h"
#include "programs/vexlan-tool/tool.h"
#include "tests/support/test_support.h"

namespace tool_fixture {

struct ToolRun {
  int code;
  std::string out;
  std::string err;
};

inline ToolRun Tool(const std::vector<std::string>& arguments, bool outTerminal = false,
                    bool errTerminal = false) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = vexlan_tool::RunTool(arguments, out, err, {outTerminal, errTerminal});
  return {code, out.str(), err.str()};
}

// Runs in the folder "data" of a temporary folder, written by the demo maker.
class DemoDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetAll();
    ASSERT_EQ(MakeDemoDirectory("data"), 0);
    std::filesystem::current_path("data");
    testing_support::ResetAll();
  }
  testing_support::TempDir temp_;
};

} // namespace tool_fixture
