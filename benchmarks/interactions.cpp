#include "interactions.h"
#include "rawread.h"

#include "db/adoconnection.h"
#include "db/adoquery.h"
#include "db/statements.h"
#include "db/workingdatabase.h"
#include "forms/messagebox.h"
#include "forms/tform1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>
#include <vector>

namespace interactions
{
namespace
{

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// What the user waits for after the handler: what the event loop does next, the
// deferred relayout and the paint of all that changed, until the paint after the
// relayout is done, so nothing that Qt postpones escapes the clock.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Counts paints of the grid, to be sure the clock saw one.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The real window, offscreen, with message boxes recorded instead of shown.
class Bench
{
public:
    Bench()
    {
        MessageBox::setObserver([this](const MessageBox::Shown&) { ++m_boxes; });
        m_form = std::make_unique<TForm1>();
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            qFatal("the window was never exposed");
        settle();
        control<QTableView>("DBGrid1")->viewport()->installEventFilter(&m_paints);

        // The references read the same working copy through their own connections,
        // with the engine's own LIKE.
        const QString workingCopy = m_form->findChild<WorkingDatabase*>()->WorkingDatabasePath();
        if (!m_raw.open(workingCopy))
            qFatal("cannot open the working copy");
        ADOConnection connection;
        connection.setDatabasePath(workingCopy);
        ADOQuery rows(&connection);
        if (!rows.openAllSayings())
            qFatal("cannot read the working copy");
        for (int row = 0; row < rows.recordCount(); ++row)
            m_rows.push_back({rows.text(row, 1), rows.text(row, 2)});
    }

    ~Bench()
    {
        m_form.reset();
        MessageBox::setObserver({});
    }

    TForm1* form() const { return m_form.get(); }
    template <typename T> T* control(const char* name) const
    {
        return m_form->findChild<T*>(QString::fromLatin1(name));
    }

    // The statement straight through the engine, every value read, as any program would.
    int rawQuery(QStringView statement, const QString& pattern = {}) const
    {
        const int rows =
            m_raw.read(statement, pattern.isNull() ? QStringList() : QStringList{pattern});
        if (rows < 0)
            qFatal("the raw query failed");
        return rows;
    }

    // The floor: a substring test on rows already in memory.
    int scan(const QString& keyword) const
    {
        std::vector<int> matches;
        for (size_t row = 0; row < m_rows.size(); ++row)
            if (m_rows[row].first.contains(keyword) || m_rows[row].second.contains(keyword))
                matches.push_back(int(row));
        m_sink += qsizetype(matches.size());
        return int(matches.size());
    }

    int sayings() const { return int(m_rows.size()); }
    int gridPaints() const { return m_paints.paints; }

private:
    std::unique_ptr<TForm1> m_form;
    mutable RawReader m_raw;
    PaintCount m_paints;
    std::vector<std::pair<QString, QString>> m_rows;
    int m_boxes = 0;
    mutable qsizetype m_sink = 0;
};

std::unique_ptr<Bench>& storage()
{
    static std::unique_ptr<Bench> bench;
    return bench;
}

Bench& instance()
{
    if (!storage())
        storage() = std::make_unique<Bench>();
    return *storage();
}

// Clicks a button and times what the user waits for, up to the grid's repaint.
double timeClick(const Bench& bench, const char* button)
{
    const int paints = bench.gridPaints();
    QElapsedTimer timer;
    timer.start();
    bench.control<QPushButton>(button)->click();
    settle();
    if (bench.gridPaints() == paints)
        qFatal("the grid was not painted after the click");
    return msSince(timer);
}

// The reference for the search: the one LIKE statement of the keyword as typed, as
// any program built on SQLite would run it.
constexpr QStringView likeStatement =
    u"Select 编号,标题,内容 from data where 标题 like ?1 or 内容 like ?1";

QString pattern(const QString& keyword)
{
    return QLatin1Char('%') + keyword + QLatin1Char('%');
}

// A paragraph of short words as a user might paste one: 2,000 characters, each run of
// one to four common characters ended by a comma or a full stop, the same every run.
QString pastedParagraph()
{
    const QStringView characters = u"的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就"
                                   u"分对成会可也你说年着过后家天下心长里开看起";
    quint32 state = 33;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 16;
    };
    QString text;
    while (text.size() < 2000) {
        for (quint32 k = 0, length = 1 + next() % 4; k < length; ++k)
            text += characters[next() % characters.size()];
        text += next() % 5 == 0 ? u'。' : u'，';
    }
    text.truncate(2000);
    return text;
}

} // namespace

QList<Keyword> keywords()
{
    return {
        {QStringLiteral("人"), "common"},
        {QStringLiteral("皇帝"), "two_characters"},
        {QStringLiteral("显微镜"), "rare"},
        {QStringLiteral("火星人登月"), "no_match"},
        {QStringLiteral("皇_"), "underscore"},
        {QStringLiteral("laohu"), "pinyin_whole", true},
        {QStringLiteral("xwj"), "pinyin_initials", true},
        {QStringLiteral("猫 老鼠"), "several_words", true},
        {QStringLiteral("顯微鏡"), "simplified", true},
        // Letters, several words and a traditional character: every rule is tried on
        // every saying, and none finds one.
        {QStringLiteral("vvv 火星人登月 顯顯顯"), "no_match_every_rule"},
        // Found only by the rules for one word: 屐 for 鸡, z for zh, two letters swapped.
        {QStringLiteral("屐毛敲钟"), "by_sound", true},
        {QStringLiteral("zubajie"), "fuzzy", true},
        {QStringLiteral("zhubajei"), "one_slip", true},
        // One word of letters that no rule finds, a slip included: every rule is tried.
        {QStringLiteral("qiongxvfuk"), "no_match_one_word"},
        // What a keyword may carry, and keywords no one means but the box accepts: each
        // is answered within a frame by design, whatever its length.
        {QStringLiteral("a"), "single_letter", true},
        {QString(300, u'a'), "letters_300"},
        {QStringLiteral("zh").repeated(100), "zh_100"},
        {pastedParagraph(), "paste_2000"},
        {QStringLiteral("a ").repeated(2000), "one_letter_words_2000", true},
        {QStringLiteral("“猪八戒照镜子”"), "quoted", true},
        {QStringLiteral("猪八戒照镜子里外不是人"), "halves_together", true},
        // Found only a character or two off, where every rule before has found nothing.
        {QStringLiteral("外甥灯笼"), "near_dropped", true},
        {QStringLiteral("老鼠走街"), "near_changed", true},
        {QStringLiteral("竹打篮水"), "near_swapped", true},
        {QStringLiteral("哑巴吃了黄连"), "near_added", true},
        {QStringLiteral("外甥灯笼照旧了"), "near_two_slips", true},
        // Characters that no rule finds, two slips allowed: every rule is tried.
        {QStringLiteral("火星人登上月球了"), "no_match_near"},
        {QStringLiteral("猪八戒 照镜子 西游记"), "word_too_many", true},
    };
}

Search sampleSearch(const Keyword& keyword)
{
    const Bench& bench = instance();
    Search sample;
    QElapsedTimer timer;

    // The SQL the click runs as typed, alone: with no match, the full list comes
    // back too, unless the keyword is found by what it means.
    timer.start();
    const bool findsNothing =
        bench.rawQuery(likeStatement, pattern(keyword.text)) == 0 && !keyword.meant;
    if (findsNothing)
        bench.rawQuery(Statements::allSayings);
    sample.rawMs = msSince(timer);

    timer.start();
    bench.scan(keyword.text);
    sample.scanMs = msSince(timer);

    QLineEdit* box = bench.control<QLineEdit>("searchkeyword");
    if (findsNothing) {
        // As a user meets it: after a search that found some, so that the full list
        // comes back in place of another, untimed.
        box->setText(QStringLiteral("皇帝"));
        bench.control<QPushButton>("Button_Search")->click();
        settle();
    }
    box->setText(keyword.text);
    sample.ms = timeClick(bench, "Button_Search");
    return sample;
}

Reload sampleReload()
{
    const Bench& bench = instance();
    Reload sample;
    QElapsedTimer timer;
    timer.start();
    bench.rawQuery(Statements::allSayings);
    sample.rawMs = msSince(timer);
    sample.ms = timeClick(bench, "Button_Refresh");
    return sample;
}

double sampleDetail(int click)
{
    const Bench& bench = instance();
    QTableView* grid = bench.control<QTableView>("DBGrid1");
    // Rows on screen, a different one each time, so the current record moves.
    const int lastShown = grid->rowAt(grid->viewport()->height() - 1);
    const int shown = std::max(1, lastShown < 0 ? grid->model()->rowCount() : lastShown);
    const QModelIndex cell = grid->model()->index(click % shown, 1);
    const QPoint centre = grid->visualRect(cell).center();
    const int paints = bench.gridPaints();
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    settle();
    if (click > 0 && bench.gridPaints() == paints)
        qFatal("the grid was not painted after the click");
    return msSince(timer);
}

int matchCount(const Keyword& keyword)
{
    const Bench& bench = instance();
    if (!keyword.meant)
        return bench.rawQuery(likeStatement, pattern(keyword.text));
    bench.control<QLineEdit>("searchkeyword")->setText(keyword.text);
    bench.control<QPushButton>("Button_Search")->click();
    settle();
    return bench.form()->findChild<ADOQuery*>()->recordCount();
}

int sayingCount()
{
    return instance().sayings();
}

void finish()
{
    storage().reset();
}

} // namespace interactions
