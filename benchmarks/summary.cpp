/*
 * Gathers each benchmark's figures while the console reporter prints them, then condenses them
 * into one line. ReportRuns() fills the median and worst maps, keyed by benchmark name; Finalize()
 * reads both, so it must come after the last run. A missing benchmark or counter becomes NAN
 * rather than zero, so it cannot pass for a very good result. allFiguresSound() checks the same
 * medians and is of use only once the runs are in.
 */
#include "summary.h"

#include <QFile>
#include <QString>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace
{

// What the library's own context leaves out: the processor's name, the memory
// and the system.
QString machine()
{
    QString cpu;
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    // Files under /proc report a size of zero, so a loop on atEnd() would stop at once; readAll()
    // reads until nothing more comes.
    if (cpuinfo.open(QIODevice::ReadOnly))
        for (const QByteArray& line : cpuinfo.readAll().split('\n'))
            if (line.startsWith("model name")) {
                // "model name : X" gives "X". With no such line the name stays empty.
                cpu = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                // The line is repeated for each logical processor; the first is enough.
                break;
            }
    // The kernel gives the total in KiB: "MemTotal: 16777216 kB" splits into three parts, and the
    // second, divided twice by 1024, gives 16.0. Stays 0 if the file can't be read.
    double memoryGiB = 0;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly))
        for (const QByteArray& line : meminfo.readAll().split('\n'))
            if (line.startsWith("MemTotal:"))
                memoryGiB = line.simplified().split(' ').value(1).toDouble() / 1024 / 1024;
    return QStringLiteral("%1 cores (nproc), %2, %3 GiB memory, %4")
        .arg(QThread::idealThreadCount())
        .arg(cpu)
        .arg(memoryGiB, 0, 'f', 1)
        .arg(QSysInfo::prettyProductName());
}

bool isSearch(const std::string& benchmark)
{
    // Searching backwards from position 0 can match only at the start, so "search/a" passes and
    // "research/a" does not.
    return benchmark.rfind("search/", 0) == 0;
}

} // namespace

bool SummaryReporter::ReportContext(const Context& context)
{
    GetOutputStream() << "Machine: " << machine().toStdString() << '\n';
    return ConsoleReporter::ReportContext(context);
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // Once set it stays set, whatever later runs report.
        m_failed = m_failed || run.error_occurred;
        // The name without its arguments, so a benchmark's aggregates share one key. Benchmarks
        // that differ only in arguments would overwrite each other.
        const std::string& benchmark = run.run_name.function_name;
        // The time comes in the run's own unit, so it is milliseconds only for a benchmark
        // registered with that unit.
        const Figures figures{run.GetAdjustedRealTime(), run.counters};
        // A single repetition has no statistics: its one run is the median and the worst.
        const bool single = run.run_type == Run::RT_Iteration;
        if (single || run.aggregate_name == "median")
            m_median[benchmark] = figures;
        // "max" is not among the library's default statistics: a repeated benchmark has to
        // register one under this name.
        if (single || run.aggregate_name == "max")
            m_worst[benchmark] = figures;
    }
    ConsoleReporter::ReportRuns(runs);
}

double SummaryReporter::counter(const std::string& benchmark, const std::string& name) const
{
    const auto figures = m_median.find(benchmark);
    if (figures == m_median.end())
        return NAN;
    const auto found = figures->second.counters.find(name);
    return found == figures->second.counters.end() ? NAN : double(found->second);
}

void SummaryReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // Each maximum is taken on its own and may come from a different search: medians 3 and 4 with
    // worst times 6 and 5 give 4 and 6. A NAN ratio loses the comparison in std::max and leaves
    // the value so far.
    double searchMedian = 0, searchWorst = 0, searchRatio = 0;
    for (const auto& [benchmark, figures] : m_median)
        if (isSearch(benchmark)) {
            searchMedian = std::max(searchMedian, figures.ms);
            searchWorst = std::max(searchWorst, m_worst[benchmark].ms);
            searchRatio = std::max(searchRatio, counter(benchmark, "vs_raw"));
        }
    const double reload = m_median.count("reload") ? m_median.at("reload").ms : NAN;
    GetOutputStream() << QString::asprintf(
                             "\nbench: search_median_ms=%.2f search_worst_ms=%.2f "
                             "search_ratio=%.2f reload_median_ms=%.2f reload_ratio=%.2f "
                             "startup_ratio=%.2f memory_over_mib=%.1f startup_fair_ratio=%.2f "
                             "ready_fair_ratio=%.2f memory_over_fair_mib=%.1f\n",
                             searchMedian, searchWorst, searchRatio, reload,
                             counter("reload", "vs_raw"), counter("startup", "vs_empty"),
                             counter("startup", "MiB_over_empty"), counter("startup", "vs_fair"),
                             counter("startup", "ready_vs_fair"),
                             counter("startup", "MiB_over_fair"))
                             .toStdString();
}

bool SummaryReporter::allFiguresSound(size_t benchmarks) const
{
    bool sound = true;
    // The map holds distinct names, so the expected number must count names too, not repetitions.
    if (m_median.size() != benchmarks) {
        GetErrorStream() << m_median.size() << " of " << benchmarks << " benchmarks reported\n";
        sound = false;
    }
    const auto check = [&](const std::string& benchmark, const std::string& figure, double value) {
        // A difference (MiB_over_…) may fall below zero: the program can take less
        // memory than a reference.
        const bool difference = figure.find("_over_") != std::string::npos;
        // isfinite() comes first and refuses NAN and infinity even for a difference: -3.5 passes
        // as MiB_over_empty but not as vs_raw.
        if (std::isfinite(value) && (value >= 0 || difference))
            return;
        GetErrorStream() << benchmark << ": " << figure << " is " << value << '\n';
        sound = false;
    };
    for (const auto& [benchmark, figures] : m_median) {
        check(benchmark, "time", figures.ms);
        for (const auto& [name, value] : figures.counters)
            check(benchmark, name, value);
    }
    return sound;
}
