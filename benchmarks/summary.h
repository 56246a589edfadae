#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Google Benchmark's console report, headed by a line about the machine and
// followed by the summary line: the figures people compare between runs, taken
// from the medians and worst times the library computed over the repetitions.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Counters in columns; no colours, for the report is as often read from a file.
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    bool failed() const { return m_failed; } // a benchmark reported an error
    // This many benchmarks ran, and every figure is a finite, non-negative number.
    bool allFiguresSound(size_t benchmarks) const;

private:
    struct Figures {
        double ms = 0;
        benchmark::UserCounters counters;
    };
    double counter(const std::string& benchmark, const std::string& name) const;

    std::map<std::string, Figures> m_median; // by benchmark
    std::map<std::string, Figures> m_worst;
    bool m_failed = false;
};
