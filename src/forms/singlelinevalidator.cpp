#include "forms/singlelinevalidator.h"

namespace
{
bool breaksTheLine(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}
} // namespace

SingleLineValidator::SingleLineValidator(QObject* parent) : QValidator(parent) {}

QValidator::State SingleLineValidator::validate(QString& input, int& position) const
{
    int kept = 0;
    int caret = position;
    for (int i = 0; i < input.size(); ++i) {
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
