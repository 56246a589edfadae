#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Starts the probe program beside the benchmark and times it from the moment it is
// spawned to its window's first paint.
namespace startup
{

struct Run {
    double wallMs = 0;  // spawn to first paint
    double cpuMs = 0;   // user and system time up to the first paint
    double readyMs = 0; // spawn to every row of the collection in the model
    double peakMiB = 0;
    QSize windowSize;
};

// arguments: "form", or "empty" or "fair" with a width and a height.
std::optional<Run> runProbe(const QString& probe, const QStringList& arguments, QString* error);

// One start of each window, in turns: the real one, an empty main window, and a
// fair window with a grid of Chinese text but no database, both of its size.
struct Sample {
    Run form;
    Run empty;
    Run fair;
};
Sample sample(const QString& probe);

} // namespace startup
