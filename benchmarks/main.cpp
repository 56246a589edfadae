// Times what a user waits for in the real window, each beside its reference taken
// in the same repetition. Google Benchmark repeats every benchmark and reports the
// statistics of each figure; one summary line follows. With --smoke every
// benchmark runs once and the program only checks that each gave its figures.
#include "forms/application.h"
#include "interactions.h"
#include "startup.h"
#include "summary.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

struct Plan {
    int searches = 25; // per keyword
    int reloads = 25;
    int details = 60;
    int startups = 11; // of each window
};

double maxOf(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

// One timed iteration per repetition, its time taken by the benchmark itself;
// reported are the statistics over the repetitions, the worst among them.
void repeat(benchmark::internal::Benchmark* benchmark, int repetitions)
{
    benchmark->Iterations(1)
        ->Repetitions(repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("max", maxOf)
        ->ReportAggregatesOnly();
}

void timeSearch(benchmark::State& state, const interactions::Keyword& keyword)
{
    const int matches = interactions::matchCount(keyword);
    state.SetLabel(QStringLiteral("%1: %2 rows%3")
                       .arg(keyword.text)
                       .arg(matches)
                       .arg(matches == 0 ? QStringLiteral(", full list back") : QString())
                       .toStdString());
    for (auto _ : state) {
        const interactions::Search sample = interactions::sampleSearch(keyword);
        state.SetIterationTime(sample.ms / 1e3);
        state.counters["raw_ms"] = sample.rawMs;
        state.counters["scan_ms"] = sample.scanMs;
        state.counters["vs_raw"] = sample.ms / sample.rawMs;
    }
}

void timeReload(benchmark::State& state)
{
    state.SetLabel(std::to_string(interactions::sayingCount()) + " rows");
    for (auto _ : state) {
        const interactions::Reload sample = interactions::sampleReload();
        state.SetIterationTime(sample.ms / 1e3);
        state.counters["raw_ms"] = sample.rawMs;
        state.counters["vs_raw"] = sample.ms / sample.rawMs;
    }
}

void timeDetail(benchmark::State& state)
{
    static int click = 0;
    for (auto _ : state)
        state.SetIterationTime(interactions::sampleDetail(click++) / 1e3);
}

// Spawn to first paint of the real window; its other figures, and the
// references', as counters.
void timeStartup(benchmark::State& state, const QString& probe)
{
    for (auto _ : state) {
        const auto [form, empty, fair] = startup::sample(probe);
        state.SetIterationTime(form.wallMs / 1e3);
        state.counters["cpu_ms"] = form.cpuMs;
        state.counters["ready_ms"] = form.readyMs;
        state.counters["peak_MiB"] = form.peakMiB;
        state.counters["empty_ms"] = empty.wallMs;
        state.counters["fair_ms"] = fair.wallMs;
        state.counters["vs_empty"] = form.wallMs / empty.wallMs;
        state.counters["vs_fair"] = form.wallMs / fair.wallMs;
        state.counters["cpu_vs_fair"] = form.cpuMs / fair.cpuMs;
        state.counters["ready_vs_fair"] = form.readyMs / fair.wallMs;
        state.counters["MiB_over_empty"] = form.peakMiB - empty.peakMiB;
        state.counters["MiB_over_fair"] = form.peakMiB - fair.peakMiB;
    }
}

// Returns how many benchmarks there are.
size_t registerBenchmarks(const Plan& plan, const QString& probe)
{
    for (const interactions::Keyword& keyword : interactions::keywords())
        repeat(benchmark::RegisterBenchmark((std::string("search/") + keyword.name).c_str(),
                                            timeSearch, keyword),
               plan.searches);
    repeat(benchmark::RegisterBenchmark("reload", timeReload), plan.reloads);
    repeat(benchmark::RegisterBenchmark("detail", timeDetail), plan.details);
    repeat(benchmark::RegisterBenchmark("startup", timeStartup, probe), plan.startups);
    return interactions::keywords().size() + 3;
}

// Takes "--smoke" out of the arguments, for the library sees only its own.
bool takeSmoke(int& argc, char* argv[])
{
    for (int arg = 1; arg < argc; ++arg)
        if (std::strcmp(argv[arg], "--smoke") == 0) {
            std::copy(argv + arg + 1, argv + argc + 1, argv + arg);
            --argc;
            return true;
        }
    return false;
}

// Where a desktop session keeps its runtime directory: in memory (/run/user/…, a
// tmpfs). Without a session the temporary folder would take the working copies,
// and on a disk every start would pay for its lock file's sync to the disk.
QString runtimeParent()
{
    const QString memory = QStringLiteral("/dev/shm");
    return QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory
                                                                        : QDir::tempPath();
}

// Figures are taken offscreen, and every window's working copy goes to a
// private folder the caller removes.
void useOffscreenWindowsIn(const QTemporaryDir& runtime)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false;default.warning=false");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qunsetenv("TMPDIR");
}

} // namespace

int main(int argc, char* argv[])
{
    const bool smoke = takeSmoke(argc, argv);
    const QTemporaryDir runtime(runtimeParent() + QStringLiteral("/vendarro-bench-XXXXXX"));
    useOffscreenWindowsIn(runtime);
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const size_t benchmarks =
        registerBenchmarks(smoke ? Plan{1, 1, 1, 1} : Plan{},
                           QCoreApplication::applicationFilePath() + QStringLiteral("-probe"));
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    interactions::finish();
    const bool sound = !reporter.failed() && (!smoke || reporter.allFiguresSound(benchmarks));
    return sound ? 0 : 1;
}
