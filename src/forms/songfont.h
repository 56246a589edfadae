#pragma once

#include <QFont>
#include <QStringList>

// "宋体" at 13 pixels. SimSun and 宋体 exist only on Windows; elsewhere a font
// asked for by those names alone falls back, outside a Chinese locale, to a
// Japanese sans face, so Simplified-Chinese Song faces follow in the list.
inline QFont songFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}
