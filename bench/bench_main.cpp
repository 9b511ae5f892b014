// Benchmark driver. Every benchmark is named "<group>/<case>" (the library
// may add "/iterations:N", "/manual_time" and the like); the case named
// "baseline" of a group is measured in the same run, and after the run each
// other case of the group is printed as a ratio of it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      const std::string group = slash == std::string::npos ? name : name.substr(0, slash);
      const size_t next = slash == std::string::npos ? slash : name.find('/', slash + 1);
      const std::string item =
          slash == std::string::npos ? ""
                                     : name.substr(slash + 1, next == std::string::npos
                                                                  ? std::string::npos
                                                                  : next - slash - 1);
      const double time = run.GetAdjustedRealTime();
      if (item == "baseline") {
        baselines_[group] = time;
      } else {
        cases_.push_back({group, name, time});
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-52s %14s %14s %8s\n", "benchmark", "time", "baseline", "ratio");
    for (const Case& c : cases_) {
      const auto found = baselines_.find(c.group);
      if (found == baselines_.end()) {
        std::printf("%-52s %14.1f %14s %8s\n", c.name.c_str(), c.time, "-", "-");
      } else {
        std::printf("%-52s %14.1f %14.1f %8.2f\n", c.name.c_str(), c.time, found->second,
                    c.time / found->second);
      }
    }
  }

 private:
  struct Case {
    std::string group;
    std::string name;
    double time;
  };
  std::map<std::string, double> baselines_;
  std::vector<Case> cases_;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
