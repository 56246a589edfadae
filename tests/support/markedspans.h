#pragma once

#include "search/text.h"

#include <QString>

// A text with each span shown as marks around it: "去«银行»取钱".
inline QString markedSpans(QString text, const TextSpans& spans)
{
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
        text.insert(it->start + it->length, u'»');
        text.insert(it->start, u'«');
    }
    return text;
}
