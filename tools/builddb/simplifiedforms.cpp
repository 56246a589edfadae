#include "simplifiedforms.h"

#include <opencc/opencc.h>

#include <QList>
#include <QSet>

#include <algorithm>
#include <memory>

namespace
{

// What one OpenCC conversion makes of each character on its own, for the
// characters it changes into one other character.
QMap<char32_t, char32_t> convertEach(const char* config, const QList<char32_t>& characters,
                                     QString& error)
{
    const opencc_t converter = opencc_open(config);
    if (converter == reinterpret_cast<opencc_t>(-1)) {
        error = QStringLiteral("cannot open OpenCC's %1: %2")
                    .arg(QLatin1String(config), QString::fromUtf8(opencc_error()));
        return {};
    }
    const std::unique_ptr<void, int (*)(opencc_t)> closer(converter, opencc_close);

    // One call for all of them, a line each: no phrase spans a line break, so no
    // character is read together with its neighbours.
    QString lines;
    for (const char32_t c : characters) {
        lines.append(QString::fromUcs4(&c, 1));
        lines.append(QLatin1Char('\n'));
    }
    const QByteArray input = lines.toUtf8();
    const std::unique_ptr<char, void (*)(char*)> output(
        opencc_convert_utf8(converter, input.constData(), size_t(input.size())),
        opencc_convert_utf8_free);
    const QList<QByteArray> converted =
        output ? QByteArray(output.get()).split('\n') : QList<QByteArray>();
    // The text after the last line break is empty.
    if (converted.size() != characters.size() + 1) {
        error = QStringLiteral("OpenCC's %1 gave %2 lines for %3 characters")
                    .arg(QLatin1String(config))
                    .arg(converted.size() - 1)
                    .arg(characters.size());
        return {};
    }

    QMap<char32_t, char32_t> forms;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QList<uint> form = QString::fromUtf8(converted.at(i)).toUcs4();
        if (form.size() == 1 && form.front() != characters.at(i))
            forms.insert(characters.at(i), form.front());
    }
    return forms;
}

} // namespace

SettledForms settleSimplifiedForms(const Unihan& unihan)
{
    QList<char32_t> characters(unihan.characters.cbegin(), unihan.characters.cend());
    std::sort(characters.begin(), characters.end());

    SettledForms result;
    const QMap<char32_t, char32_t> t2s = convertEach("t2s.json", characters, result.error);
    if (!result.error.isEmpty())
        return result;
    const QMap<char32_t, char32_t> hk2s = convertEach("hk2s.json", characters, result.error);
    if (!result.error.isEmpty())
        return result;

    const QList<char32_t> t2sFormList = t2s.values();
    const QSet<char32_t> t2sForms(t2sFormList.cbegin(), t2sFormList.cend());
    QMap<char32_t, char32_t>& forms = result.forms;
    for (const char32_t c : characters) {
        if (const auto it = t2s.constFind(c); it != t2s.cend())
            forms.insert(c, *it);
        else if (const auto hk = hk2s.constFind(c); hk != hk2s.cend() && t2sForms.contains(*hk))
            forms.insert(c, *hk);
        else if (const auto u = unihan.simplified.constFind(c); u != unihan.simplified.cend())
            forms.insert(c, *u);
    }
    // Bounded, in case two sources ever fold two characters into each other.
    for (auto it = forms.begin(); it != forms.end(); ++it)
        for (int step = 0; step < 4 && forms.contains(*it) && forms.value(*it) != it.key(); ++step)
            *it = forms.value(*it);
    return result;
}
