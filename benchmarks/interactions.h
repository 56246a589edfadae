#pragma once

#include <QString>
#include <QStringList>

// The interactions a user times with the eye, each beside its reference.
namespace interactions
{

// The keywords searched for, each with a name for its benchmark.
struct Keyword {
    QString text;
    const char* name;
    // Found by what it means (pinyin, words, simplified), not as typed: its
    // reference is the one LIKE statement of the keyword as typed, which finds none.
    bool meant = false;
};
QList<Keyword> keywords();

// One sample of each, in milliseconds: our click, beside the reference taken just
// before it. The window is made at the first call.
struct Search {
    double ms = 0;
    double rawMs = 0;  // the SQL the click runs, alone
    double scanMs = 0; // a substring test on rows in memory: the floor
};
Search sampleSearch(const Keyword& keyword);
struct Reload {
    double ms = 0;
    double rawMs = 0;
};
Reload sampleReload();
double sampleDetail(int click);

// By the raw query; for a keyword found by what it means, the rows its search shows.
int matchCount(const Keyword& keyword);
int sayingCount();

// Closes the window and the connections; before the application object goes.
void finish();

} // namespace interactions
