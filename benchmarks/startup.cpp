#include "startup.h"

#include "clock.h"

#include <QByteArray>
#include <QProcess>

#include <functional>

namespace startup
{
namespace
{

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// The probe's report: "painted_ns=… cpu_us=… ready_ns=… width=… height=…", then
// "peak_kib=…".
bool parseReport(const QByteArray& report, qint64* paintedNs, qint64* cpuUs, qint64* readyNs,
                 QSize* size, qint64* peakKib)
{
    bool okPainted = false, okCpu = false, okReady = false, okWidth = false, okHeight = false,
         okPeak = false;
    int width = 0, height = 0;
    for (const QByteArray& field : report.simplified().split(' ')) {
        const qsizetype equals = field.indexOf('=');
        const QByteArray key = field.left(equals), value = field.mid(equals + 1);
        if (key == "painted_ns")
            *paintedNs = value.toLongLong(&okPainted);
        else if (key == "cpu_us")
            *cpuUs = value.toLongLong(&okCpu);
        else if (key == "ready_ns")
            *readyNs = value.toLongLong(&okReady);
        else if (key == "width")
            width = value.toInt(&okWidth);
        else if (key == "height")
            height = value.toInt(&okHeight);
        else if (key == "peak_kib")
            *peakKib = value.toLongLong(&okPeak);
    }
    *size = QSize(width, height);
    return okPainted && okCpu && okReady && okWidth && okHeight && okPeak;
}

} // namespace

std::optional<Run> runProbe(const QString& probe, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 spawnedNs = monotonicNs();
    process.start(probe, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        fail(error, probe + QStringLiteral(": ") + process.errorString());
        return std::nullopt;
    }
    // The kernel's own peak figure for a child is no use here: a started child
    // begins by counting its parent's memory. The probe reports its own.
    process.waitForFinished(-1);
    const QByteArray report = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        fail(error, QStringLiteral("%1 %2 failed: %3")
                        .arg(probe, arguments.join(QLatin1Char(' ')),
                             QString::fromLocal8Bit(report.trimmed())));
        return std::nullopt;
    }
    qint64 paintedNs = 0, cpuUs = 0, readyNs = 0, peakKib = 0;
    Run run;
    if (!parseReport(report, &paintedNs, &cpuUs, &readyNs, &run.windowSize, &peakKib)) {
        fail(error, QStringLiteral("%1 reported %2").arg(probe, QString::fromLocal8Bit(report)));
        return std::nullopt;
    }
    run.wallMs = double(paintedNs - spawnedNs) / 1e6;
    run.cpuMs = double(cpuUs) / 1e3;
    run.readyMs = double(readyNs - spawnedNs) / 1e6;
    run.peakMiB = double(peakKib) / 1024;
    return run;
}

Sample sample(const QString& probe)
{
    // The references are given the real window's size, whatever the layout makes
    // it; the three take turns at going first, so none always finds the caches warm.
    static QSize formSize;
    static int turn = 0;
    QString error;
    std::optional<Run> form, empty, fair;
    const auto reference = [&](const char* kind) {
        return runProbe(probe,
                        {QLatin1String(kind), QString::number(formSize.width()),
                         QString::number(formSize.height())},
                        &error);
    };
    const std::function<void()> runs[] = {
        [&] {
            form = runProbe(probe, {QStringLiteral("form")}, &error);
            if (form)
                formSize = form->windowSize;
        },
        [&] { empty = reference("empty"); },
        [&] { fair = reference("fair"); },
    };
    // The real window goes first once, to learn its size.
    const int first = formSize.isEmpty() ? 0 : turn++ % 3;
    for (int index = 0; index < 3; ++index) {
        runs[(first + index) % 3]();
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
    }
    return {*form, *empty, *fair};
}

} // namespace startup
