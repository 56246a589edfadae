/*
 * Cleans a box's text in place and always accepts it, so unwanted characters vanish while the rest
 * of a paste gets in.
 */
#include "forms/singlelinevalidator.h"

namespace
{
bool breaksTheLine(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

bool isBreakOrTab(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\t' || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
}
} // namespace

SingleLineValidator::SingleLineValidator(Breaks breaks, QObject* parent)
    : QValidator(parent), m_breaks(breaks)
{
}

QValidator::State SingleLineValidator::validate(QString& input, int& position) const
{
    int kept = 0;
    int caret = position;
    for (int i = 0; i < input.size(); ++i) {
        // Tested before breaksTheLine(), which would drop these characters too. Of a CR LF pair
        // the CR goes and the LF becomes the space: "ab\r\ncd" with the caret at 6 turns into "ab
        // cd" with the caret at 5.
        if (m_breaks == Breaks::Spaced && isBreakOrTab(input.at(i))) {
            // CR LF is one break.
            if (input.at(i) == u'\r' && i + 1 < input.size() && input.at(i + 1) == u'\n') {
                if (i < position)
                    --caret;
                continue;
            }
            input[kept++] = u' ';
            continue;
        }
        if (breaksTheLine(input.at(i))) {
            if (i < position)
                --caret;
            continue;
        }
        input[kept++] = input.at(i);
    }
    input.truncate(kept);
    position = caret;
    return Acceptable;
}
