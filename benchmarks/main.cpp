// Times what a user waits for in the real window, each beside its reference in the
// same run, and prints one table and one summary line. With --smoke every
// benchmark runs once and the program only checks that each produced a figure.
#include "figures.h"
#include "forms/application.h"
#include "forms/statements.h"
#include "interactions.h"
#include "startup.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

struct Plan {
    int searches = 25; // per keyword
    int reloads = 25;
    int details = 60;
    int startups = 11; // of each window
};

// Google Benchmark drives the runs; the table below is the report.
class SilentReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
                failed = true;
            }
    }
    bool failed = false;
};

void timed(benchmark::State& state, const std::string& figure, const auto& sampleOnce)
{
    for (auto _ : state) {
        const size_t before = figures().samples(figure).size();
        sampleOnce();
        state.SetIterationTime(figures().samples(figure).at(before) / 1e3);
    }
}

void registerBenchmarks(const Plan& plan, const QString& probe)
{
    for (const interactions::Keyword& keyword : interactions::keywords()) {
        const QString text = keyword.text;
        benchmark::RegisterBenchmark(("search/" + keyword.label.toStdString()).c_str(),
                                     [text](benchmark::State& state) {
                                         timed(state, interactions::searchFigure(text),
                                               [&text] { interactions::sampleSearch(text); });
                                     })
            ->UseManualTime()
            ->Iterations(plan.searches);
    }
    benchmark::RegisterBenchmark("reload",
                                 [](benchmark::State& state) {
                                     timed(state, "reload", [] { interactions::sampleReload(); });
                                 })
        ->UseManualTime()
        ->Iterations(plan.reloads);
    benchmark::RegisterBenchmark("detail",
                                 [](benchmark::State& state) {
                                     int click = 0;
                                     timed(state, "detail",
                                           [&click] { interactions::sampleDetail(click++); });
                                 })
        ->UseManualTime()
        ->Iterations(plan.details);
    benchmark::RegisterBenchmark("startup",
                                 [probe](benchmark::State& state) {
                                     timed(state, "startup.wall",
                                           [&probe] { startup::sample(probe); });
                                 })
        ->UseManualTime()
        ->Iterations(plan.startups);
}

QString machine()
{
    QString cpu;
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly))
        for (const QByteArray& line : cpuinfo.readAll().split('\n'))
            if (line.startsWith("model name")) {
                cpu = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                break;
            }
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

QString ms(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" ms");
}

QString ratio(double ours, double reference)
{
    return QString::number(ours / reference, 'f', 2);
}

void printRow(const QStringList& cells)
{
    std::printf("| %s |\n", qPrintable(cells.join(QStringLiteral(" | "))));
}

struct Summary {
    double searchMedian = 0, searchWorst = 0, searchRatio = 0;
};

Summary printTable()
{
    const Figures& f = figures();
    Summary summary;
    std::printf("Machine: %s\n\n", qPrintable(machine()));
    printRow({QStringLiteral("figure"), QStringLiteral("ours, median"),
              QStringLiteral("ours, worst"), QStringLiteral("reference in the same run"),
              QStringLiteral("reference, median"), QStringLiteral("ours / reference")});
    printRow({QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:"),
              QStringLiteral("---"), QStringLiteral("---:"), QStringLiteral("---:")});

    for (const interactions::Keyword& keyword : interactions::keywords()) {
        const std::string figure = interactions::searchFigure(keyword.text);
        const int matches = interactions::matchCount(keyword.text);
        const double median = f.median(figure), raw = f.median(figure + ".raw");
        summary.searchMedian = std::max(summary.searchMedian, median);
        summary.searchWorst = std::max(summary.searchWorst, f.worst(figure));
        summary.searchRatio = std::max(summary.searchRatio, median / raw);
        printRow({QStringLiteral("search %1 (%2, %3 rows)")
                      .arg(keyword.text, keyword.label)
                      .arg(matches),
                  ms(median), ms(f.worst(figure)),
                  matches == 0 ? QStringLiteral("raw LIKE query, then the fallback select, alone")
                               : QStringLiteral("raw LIKE query alone"),
                  ms(raw), ratio(median, raw)});
        printRow({QString(), QString(), QString(),
                  QStringLiteral("in-memory substring scan (floor)"),
                  ms(f.median(figure + ".scan")), ratio(median, f.median(figure + ".scan"))});
    }
    printRow({QStringLiteral("刷新 (%1 rows)").arg(interactions::sayingCount()),
              ms(f.median("reload")), ms(f.worst("reload")),
              QStringLiteral("raw `%1` alone").arg(Statements::allSayings),
              ms(f.median("reload.raw")), ratio(f.median("reload"), f.median("reload.raw"))});
    printRow({QStringLiteral("detail text for a click"), ms(f.median("detail")),
              ms(f.worst("detail")), QStringLiteral("—"), QString(), QString()});
    // Start-up beside both references: the empty window, which draws no text, and
    // the fair one, which draws a screenful of Chinese text but has no database.
    const auto startupRows = [&](const QString& label, const std::string& figure,
                                 const std::string& emptyFigure, const std::string& fairFigure) {
        printRow({label, ms(f.median(figure)), ms(f.worst(figure)),
                  QStringLiteral("empty main window, same size"), ms(f.median(emptyFigure)),
                  ratio(f.median(figure), f.median(emptyFigure))});
        printRow({QString(), QString(), QString(),
                  QStringLiteral("fair window: grid of Chinese text, labels, same size"),
                  ms(f.median(fairFigure)), ratio(f.median(figure), f.median(fairFigure))});
    };
    startupRows(QStringLiteral("start-up to first paint, wall"), "startup.wall",
                "startup.wall.empty", "startup.wall.fair");
    startupRows(QStringLiteral("start-up to first paint, CPU"), "startup.cpu", "startup.cpu.empty",
                "startup.cpu.fair");
    // The references hold all they show at their first paint.
    startupRows(QStringLiteral("start-up to every row loaded, wall"), "startup.ready",
                "startup.wall.empty", "startup.wall.fair");
    const auto mib = [](double value) {
        return QString::number(value, 'f', 1) + QStringLiteral(" MiB");
    };
    const double peak = f.median("startup.peak");
    const double emptyPeak = f.median("startup.peak.empty"),
                 fairPeak = f.median("startup.peak.fair");
    printRow({QStringLiteral("peak memory"), mib(peak), mib(f.worst("startup.peak")),
              QStringLiteral("empty main window, same size"), mib(emptyPeak),
              QStringLiteral("+%1 MiB").arg(peak - emptyPeak, 0, 'f', 1)});
    printRow({QString(), QString(), QString(),
              QStringLiteral("fair window: grid of Chinese text, labels, same size"), mib(fairPeak),
              QStringLiteral("%1%2 MiB")
                  .arg(peak >= fairPeak ? QStringLiteral("+") : QString())
                  .arg(peak - fairPeak, 0, 'f', 1)});
    std::printf("\n");
    return summary;
}

} // namespace

int main(int argc, char* argv[])
{
    bool smoke = false;
    for (int arg = 1; arg < argc; ++arg)
        if (std::strcmp(argv[arg], "--smoke") == 0) {
            smoke = true;
            std::copy(argv + arg + 1, argv + argc + 1, argv + arg);
            --argc;
            break;
        }

    // Figures are taken offscreen, and every window's working copy goes to a
    // private folder the benchmark removes.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false;default.warning=false");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qunsetenv("TMPDIR");

    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);

    Plan plan;
    if (smoke)
        plan = {1, 1, 1, 1};
    const QString probe = QCoreApplication::applicationFilePath() + QStringLiteral("-probe");
    registerBenchmarks(plan, probe);
    SilentReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const Summary summary = printTable();
    const Figures& f = figures();
    std::printf("bench: search_median_ms=%.2f search_worst_ms=%.2f search_ratio=%.2f "
                "reload_median_ms=%.2f reload_ratio=%.2f startup_ratio=%.2f "
                "memory_over_mib=%.1f startup_fair_ratio=%.2f ready_fair_ratio=%.2f "
                "memory_over_fair_mib=%.1f\n",
                summary.searchMedian, summary.searchWorst, summary.searchRatio, f.median("reload"),
                f.median("reload") / f.median("reload.raw"),
                f.median("startup.wall") / f.median("startup.wall.empty"),
                f.median("startup.peak") - f.median("startup.peak.empty"),
                f.median("startup.wall") / f.median("startup.wall.fair"),
                f.median("startup.ready") / f.median("startup.wall.fair"),
                f.median("startup.peak") - f.median("startup.peak.fair"));
    interactions::finish();

    if (reporter.failed)
        return 1;
    if (smoke) {
        int missing = 0;
        for (const auto& [name, samples] : f.all())
            for (double value : samples)
                if (!std::isfinite(value) || value < 0) {
                    std::fprintf(stderr, "figure %s is %f\n", name.c_str(), value);
                    ++missing;
                }
        std::vector<std::string> expected{"reload",
                                          "reload.raw",
                                          "detail",
                                          "startup.wall",
                                          "startup.cpu",
                                          "startup.peak",
                                          "startup.ready",
                                          "startup.wall.empty",
                                          "startup.peak.empty",
                                          "startup.wall.fair",
                                          "startup.cpu.fair",
                                          "startup.peak.fair"};
        for (const interactions::Keyword& keyword : interactions::keywords())
            for (const char* suffix : {"", ".raw", ".scan"})
                expected.push_back(interactions::searchFigure(keyword.text) + suffix);
        for (const std::string& name : expected)
            if (!f.has(name)) {
                std::fprintf(stderr, "no figure %s\n", name.c_str());
                ++missing;
            }
        if (missing)
            return 1;
    }
    return 0;
}
