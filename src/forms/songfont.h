#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

// "宋体" at 13 pixels. SimSun and 宋体 exist only on Windows; elsewhere a font
// asked for by those names alone falls back, outside a Chinese locale, to a
// Japanese face, so Simplified-Chinese Song faces follow in the list, and after
// them faces of other styles that still draw the Simplified forms, so that no
// locale's fallback ever gets to choose Japanese or Traditional glyphs. Last comes
// the face every Windows 10 and 11 has, for a Windows without SimSun.
inline QFont songFont()
{
    static const QFont font = [] {
        const QStringList preferred = {QStringLiteral("SimSun"),
                                       QStringLiteral("宋体"),
                                       QStringLiteral("Noto Serif CJK SC"),
                                       QStringLiteral("AR PL UMing CN"),
                                       QStringLiteral("Source Han Serif SC"),
                                       QStringLiteral("Noto Sans CJK SC"),
                                       QStringLiteral("Source Han Sans SC"),
                                       QStringLiteral("WenQuanYi Zen Hei"),
                                       QStringLiteral("WenQuanYi Micro Hei"),
                                       QStringLiteral("AR PL UKai CN"),
                                       QStringLiteral("Microsoft YaHei")};
        // Only the faces this machine has: every missing one costs a fallback search
        // each time a font is resolved, which adds up at start-up.
        QStringList installed;
        for (const QString& family : preferred)
            if (QFontDatabase::hasFamily(family))
                installed.append(family);
        QFont song;
        song.setFamilies(installed.isEmpty() ? preferred : installed);
        song.setStyleHint(QFont::Serif);
        song.setPixelSize(13);
        song.setWeight(QFont::Normal);
        return song;
    }();
    return font;
}
