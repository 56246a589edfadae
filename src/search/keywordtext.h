#pragma once

#include "search/text.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// A keyword as it really arrives: pasted from a page or a chat, with quotes, a label,
// a dash of any form between the halves, and characters nobody sees.
namespace KeywordText
{
// Whether c parts words: a space of any kind, punctuation (quotes, brackets, dashes,
// ellipses, colons) but the % wildcard and the apostrophes that end a pinyin
// syllable, a tilde, or a box-drawing line.
bool separatesWords(char32_t c);
// The keyword as a person means it: compatibility forms folded (NFKC: full-width
// digits and letters, the ideographic space), and format characters, pictographs and
// the marks combining with a han character or a pictograph left out.
QString cleaned(QStringView keyword);
// The words of a keyword: the runs between separators, each once, in order.
QStringList words(QStringView keyword);
// The words after a label such as 歇后语：, a first word a colon follows; none when
// the keyword starts with no such label.
QStringList unlabelled(QStringView keyword);
// Each character that has a simplified form replaced by it.
QString simplified(QStringView text, const SimplifiedForms& forms);
} // namespace KeywordText
