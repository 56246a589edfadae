#pragma once

#include <QString>
#include <QStringList>

// The interactions a user times with the eye, each beside its reference.
namespace interactions
{

// The keywords searched for, each with a short label for the table.
struct Keyword {
    QString text;
    QString label;
};
QList<Keyword> keywords();

// One sample of each: searching, reloading, the detail text. Figures are added
// under the names below; the window is made at the first call.
void sampleSearch(const QString& keyword);
void sampleReload();
void sampleDetail(int click);

std::string searchFigure(const QString& keyword); // our click; suffixed ".raw" and ".scan"
int matchCount(const QString& keyword);           // by the raw query
int sayingCount();

// Closes the window and the connections; before the application object goes.
void finish();

} // namespace interactions
