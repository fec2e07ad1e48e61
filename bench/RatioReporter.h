// A console reporter that also prints each measured cost (the real time, or a counter
// when one is named) as a multiple of its baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        const char* what;
        std::string measured;
        std::string baseline;
        std::string counter = {};
    };
    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            m_values[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                m_values[run.benchmark_name() + "/" + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : m_ratios) {
            const std::string suffix = ratio.counter.empty() ? "" : "/" + ratio.counter;
            const auto measured = m_values.find(ratio.measured + suffix);
            const auto baseline = m_values.find(ratio.baseline + suffix);
            if (measured == m_values.end() || baseline == m_values.end() || baseline->second <= 0)
                continue;
            std::printf("ratio %-45s %.2f\n", ratio.what, measured->second / baseline->second);
        }
    }

private:
    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_values;  // real times and "name/counter" values
};
