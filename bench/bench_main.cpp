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
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.str();
      auto found = times_.try_emplace(name).first;
      // The median of the repetitions when there is one, else the run.
      if (median || !found->second.median) found->second = {run.GetAdjustedRealTime(), median};
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::map<std::string, double> baselines;
    for (const auto& [name, time] : times_)
      if (Item(name) == "baseline") baselines[Group(name)] = time.value;
    std::printf("\n%-52s %14s %14s %8s\n", "benchmark", "time", "baseline", "ratio");
    for (const auto& [name, measured] : times_) {
      if (Item(name) == "baseline") continue;
      const double time = measured.value;
      const auto found = baselines.find(Group(name));
      if (found == baselines.end()) {
        std::printf("%-52s %14.1f %14s %8s\n", name.c_str(), time, "-", "-");
      } else {
        std::printf("%-52s %14.1f %14.1f %8.2f\n", name.c_str(), time, found->second,
                    time / found->second);
      }
    }
  }

 private:
  struct Time {
    double value = 0;
    bool median = false;
  };

  static std::string Group(const std::string& name) { return name.substr(0, name.find('/')); }

  // The part after the group, without what the library adds after it.
  static std::string Item(const std::string& name) {
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return "";
    const size_t next = name.find('/', slash + 1);
    return name.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
  }

  std::map<std::string, Time> times_; // by name, so groups print together
};

} // namespace

// Unless told otherwise on the command line, every benchmark runs three
// times, the repetitions of all benchmarks shuffled together, so that cases
// and their baselines take turns on the machine; the median of each is
// reported and compared.
int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=3";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char minTime[] = "--benchmark_min_time=0.2";
  static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  arguments.insert(arguments.begin() + 1, {repetitions, interleaving, minTime, aggregatesOnly});
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
