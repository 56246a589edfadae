#pragma once

#include "unihan.h"

#include <QMap>
#include <QString>

// The simplified form of each character that has one, one character for one: what
// the search folds a keyword with.
struct SettledForms {
    QMap<char32_t, char32_t> forms;
    QString error; // empty when OpenCC answered
};

// Asks OpenCC's t2s and hk2s conversions about every character Unihan lists, one
// character at a time, and settles each character's form: t2s's where it changes the
// character; else hk2s's where that is a form t2s gives, so a Hong Kong form never
// lands on another traditional one (抬 would become 擡); else Unihan's. A form that
// the table folds again is followed to its end, since the search folds once.
SettledForms settleSimplifiedForms(const Unihan& unihan);
