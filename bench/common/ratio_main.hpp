#pragma once
// The main() of a benchmark that compares two cases side by side: their repetitions take turns
// (so a busy machine slows both alike), the console report is printed as usual, and a last line
// gives the ratio of the two medians.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Prints what the console reporter prints, and remembers the medians for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> medians;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (auto& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
};

// Runs every registered benchmark and prints "`label` (medians): N.NNx" for numerator/denominator.
inline int runWithRatio(int argc, char** argv, const char* numerator, const char* denominator,
                        const char* label) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto top = reporter.medians.find(numerator);
  auto bottom = reporter.medians.find(denominator);
  if (top != reporter.medians.end() && bottom != reporter.medians.end() && bottom->second > 0)
    std::printf("%s (medians): %.2fx\n", label, top->second / bottom->second);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
