#pragma once
// A console reporter that also prints each figure against its target, one line
// per target, after the usual table:
//
//     hook dispatch per component: 2.7 ns (target: at most 20 ns) ok
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

struct Target {
    std::string benchmark;  // the benchmark's name
    std::string what;       // the figure's wording
    double divisor = 1;     // real time per iteration / divisor = the figure, in ns
    double atMostNs = 0;    // 0: no target, only reported
};

class TargetReporter : public benchmark::ConsoleReporter {
public:
    explicit TargetReporter(std::vector<Target> targets) : targets_(std::move(targets)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            double ns = r.GetAdjustedRealTime() * ToNs(r.time_unit);
            times_[r.benchmark_name()] = ns;
        }
    }

    /// A benchmark's time per iteration in ns (0: not run).
    double TimeNs(const std::string& benchmark) const
    {
        auto it = times_.find(benchmark);
        return it == times_.end() ? 0 : it->second;
    }

    /// Prints the figures; answers false when one misses its target.
    bool PrintTargets() const
    {
        bool ok = true;
        std::printf("\n");
        for (const auto& t : targets_) {
            auto it = times_.find(t.benchmark);
            if (it == times_.end()) continue;
            double v = it->second / t.divisor;
            std::string figure = v >= 10000 ? Fixed(v / 1000, 1) + " us" : Fixed(v, v < 100 ? 1 : 0) + " ns";
            if (t.atMostNs > 0) {
                bool met = v <= t.atMostNs;
                ok = ok && met;
                std::string target =
                    t.atMostNs >= 10000 ? Fixed(t.atMostNs / 1000, 0) + " us" : Fixed(t.atMostNs, 0) + " ns";
                std::printf("%s: %s (target: at most %s) %s\n", t.what.c_str(), figure.c_str(), target.c_str(),
                            met ? "ok" : "MISSED");
            } else {
                std::printf("%s: %s\n", t.what.c_str(), figure.c_str());
            }
        }
        return ok;
    }

private:
    static double ToNs(benchmark::TimeUnit u)
    {
        switch (u) {
            case benchmark::kNanosecond:
                return 1;
            case benchmark::kMicrosecond:
                return 1e3;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kSecond:
                return 1e9;
        }
        return 1;
    }
    static std::string Fixed(double v, int decimals)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return buf;
    }
    std::vector<Target> targets_;
    std::map<std::string, double> times_;
};

inline int RunWithTargets(int argc, char** argv, std::vector<Target> targets)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter(std::move(targets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    benchmark::Shutdown();
    return 0;
}

/// A TargetReporter that reads each benchmark's median over its repetitions as its
/// figure: the median row is passed on as a plain run named after the benchmark
/// with "_median" appended to its arguments, or to its name without arguments
/// ("BM_Step_median", "BM_Crowd/1000_median").
class MedianReporter final : public TargetReporter {
public:
    using TargetReporter::TargetReporter;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> out(runs);
        for (Run& r : out) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            r.run_type = Run::RT_Iteration;
            (r.run_name.args.empty() ? r.run_name.function_name : r.run_name.args) += "_median";
            r.run_name.repetitions.clear();
            r.run_name.iterations.clear();
            r.aggregate_name.clear();
        }
        TargetReporter::ReportRuns(out);
    }
};

}  // namespace bench
