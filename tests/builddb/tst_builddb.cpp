// The build-time tool that turns a collection into the embedded database.
#include "db/fulllist.h"
#include "db/sqlite.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built tool as a separate process on small collections written for each case, then opens
// what it left behind and compares the contents. One run gives three files: the database, the
// search's tables and the full list, the last two named after the first. Tests that expect a
// refusal check the exit code, the error text and that no database was left.
class TestBuildDb : public QObject
{
    Q_OBJECT

private:
    // One directory serves all the slots, so a file stays there for the slots and data rows that
    // follow. Tests keep apart by using different file names, and foldsWithOpenCCBesideUnihan()
    // relies on its database still being there.
    QTemporaryDir m_dir;

    // Writes an input file and returns its path. An existing file of that name is replaced, as
    // WriteOnly truncates it. A failure ends the whole run, since the tool would otherwise be
    // judged on input it never got.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Where build() has the tool write the search's tables for a database.
    static QString searchOf(const QString& database)
    {
        return database + QStringLiteral(".search");
    }

    // Where build() has the tool write the full list for a database.
    static QString listOf(const QString& database) { return database + QStringLiteral(".list"); }

    // Runs the tool; returns its exit code and leaves its error output in stderrText.
    // The Unihan files default to the small fixture.
    int build(const QString& collection, const QString& output, QString* stderrText = nullptr,
              const QString& readings = QStringLiteral(UNIHAN_FIXTURE "/Unihan_Readings.txt"),
              const QString& variants = QStringLiteral(UNIHAN_FIXTURE "/Unihan_Variants.txt"))
    {
        QProcess tool;
        // The tool takes its arguments by position: the collection, then the database and search
        // tables to write, then the two Unihan files to read, and last the full list to write.
        tool.start(QStringLiteral(BUILDDB_PATH),
                   {collection, output, searchOf(output), readings, variants, listOf(output)});
        // A tool that can't be started ends here as well as one that runs over a minute. The -1
        // differs from both 0 and 1, the codes the tests expect, so neither a success nor a
        // refusal can be mistaken for it.
        if (!tool.waitForFinished(60000))
            return -1;
        if (stderrText)
            *stderrText = QString::fromUtf8(tool.readAllStandardError());
        // exitCode() means something only after a normal exit, so a crash is given as -1 too.
        // Otherwise a test that expects a refusal might pass on a crash.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    // Reads a query's whole result as text, numbers included, which is why the expected rows write
    // 编号 as "1". The default query gives the sayings in the order of their numbers.
    static QList<QStringList>
    rows(const QString& database,
         const QString& select = QStringLiteral("SELECT 编号, 标题, 内容 FROM data ORDER BY 编号"))
    {
        QList<QStringList> result;
        Sqlite::Database db;
        // Declared after db, so it is destroyed first, before the connection it was prepared on.
        Sqlite::Statement query;
        // An error comes back as one row holding its text, not as an empty list. A test that
        // expects no rows would otherwise pass on a database it couldn't read.
        if (!db.open(database) || !query.prepare(db, select))
            return {{query.lastError().text()}};
        while (query.step() == Sqlite::Statement::Step::Row) {
            QStringList row;
            for (int i = 0; i < query.columnCount(); ++i)
                row.append(QString::fromUtf8(query.columnText(i)));
            result.append(row);
        }
        return result;
    }

    static QByteArray digest(const QString& path)
    {
        QFile file(path);
        // A file that can't be opened gives an empty digest, and two of those compare equal, so
        // callers check that a digest isn't empty before they compare it.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

private Q_SLOTS:
    // Checks both how lines are split and how the sayings are numbered: 编号 follows the sorted
    // order, not the order of the file.
    void numbersInChineseCollationOrder()
    {
        // Input order is deliberately scrambled; spaces must survive untouched.
        const QString tsv = write(QStringLiteral("order.tsv"), "阿斗的江山\t白送\n"
                                                               "走马观（gu\tan看）花 \n"
                                                               "阿斗当皇帝\t软弱无能\n"
                                                               "\n"
                                                               "八仙过海\t各显神通\r\n");
        const QString db = m_dir.filePath(QStringLiteral("order.db"));
        QCOMPARE(build(tsv, db), 0);
        // 当 (dang) sorts before 的 (de), which puts 阿斗当皇帝 first although it comes third in the
        // file. The blank line gives no row, the \r before the last line end is dropped, and a tab
        // splits the line even inside a bracket, with the space after 花 kept.
        const QList<QStringList> expected = {
            {"1", "阿斗当皇帝", "软弱无能"},
            {"2", "阿斗的江山", "白送"},
            {"3", "八仙过海", "各显神通"},
            {"4", "走马观（gu", "an看）花 "},
        };
        QCOMPARE(rows(db), expected);
    }

    // The riddle becomes 标题 and the answer 内容. The entries are given in the wrong order, so this
    // shows that JSON is sorted like the tab-separated form: 阿斗 (dou) before 阿公 (gong).
    void readsTheJsonForm()
    {
        const QString json = write(QStringLiteral("c.json"),
                                   R"([{"riddle":"阿公吃黄连","answer":"苦也（爷）"},
                                       {"riddle":"阿斗当皇帝","answer":"软弱无能"}])");
        const QString db = m_dir.filePath(QStringLiteral("json.db"));
        QCOMPARE(build(json, db), 0);
        const QList<QStringList> expected = {{"1", "阿斗当皇帝", "软弱无能"},
                                             {"2", "阿公吃黄连", "苦也（爷）"}};
        QCOMPARE(rows(db), expected);
    }

    // Builds the same collection twice and compares all three outputs by digest. Anything that
    // varies from run to run, such as a time stamp or the order of a hash table, would show up
    // here.
    void sameInputGivesIdenticalBytes()
    {
        const QString tsv = QStringLiteral(STARTER_COLLECTION);
        const QString first = m_dir.filePath(QStringLiteral("first.db"));
        const QString second = m_dir.filePath(QStringLiteral("second.db"));
        QCOMPARE(build(tsv, first), 0);
        QCOMPARE(build(tsv, second), 0);
        // Without this check two missing files would count as identical, since digest() gives the
        // same empty value for both.
        QVERIFY(!digest(first).isEmpty());
        QCOMPARE(digest(first), digest(second));
        QVERIFY(!digest(searchOf(first)).isEmpty());
        QCOMPARE(digest(searchOf(first)), digest(searchOf(second)));
        QVERIFY(!digest(listOf(first)).isEmpty());
        QCOMPARE(digest(listOf(first)), digest(listOf(second)));
    }

    // The list written beside the database is the full list the database gives, value
    // for value and kind for kind.
    void fullListIsTheDatabases()
    {
        const QString db = m_dir.filePath(QStringLiteral("list.db"));
        QCOMPARE(build(QStringLiteral(STARTER_COLLECTION), db), 0);
        QFile file(listOf(db));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray encoded = file.readAll();
        FullList::Decoded list;
        QVERIFY(FullList::decode(encoded, &list));
        QCOMPARE(list.fields.size(), 3);
        QCOMPARE(list.fields.at(0).name, QStringLiteral("编号"));
        QCOMPARE(list.fields.at(1).name, QStringLiteral("标题"));
        QCOMPARE(list.fields.at(2).name, QStringLiteral("内容"));
        QList<QStringList> listed;
        // Each row is put together as strings in the form rows() gives, so that the two lists can
        // be compared directly at the end.
        for (int row = 0; row < list.rows; ++row) {
            const std::optional<FullList::Cell> key = FullList::cell(list.fields.at(0), row);
            QVERIFY(key);
            // The kind is checked before the value becomes a string, because afterwards the number
            // 1 and the text "1" look the same.
            QCOMPARE(key->kind, Sqlite::Type::Integer);
            QStringList values{QString::number(key->integer)};
            for (int field = 1; field < 3; ++field) {
                const std::optional<FullList::Cell> text =
                    FullList::cell(list.fields.at(field), row);
                QVERIFY(text);
                QCOMPARE(text->kind, Sqlite::Type::Text);
                values.append(QString::fromUtf8(text->bytes));
            }
            listed.append(values);
        }
        // Guards the comparison below, which two empty lists would also pass.
        QVERIFY(listed.size() > 100);
        // The order counts too: rows() sorts by 编号, so the list has to hold the sayings in the
        // order of their numbers.
        QCOMPARE(listed, rows(db));
    }

    void schemaHasTheNamedIndexesAndLimits()
    {
        const QString db = m_dir.filePath(QStringLiteral("schema.db"));
        QCOMPARE(build(QStringLiteral(STARTER_COLLECTION), db), 0);
        // %1 is filled with index or table, so one query serves both kinds of name.
        const QString names = QStringLiteral("SELECT name FROM sqlite_master WHERE type = '%1' "
                                             "ORDER BY name");
        // SQLite compares names byte by byte here, and capitals come before small letters, so ID
        // stands before key.
        QCOMPARE(rows(db, names.arg(u"index")), (QList<QStringList>{{"ID"}, {"key"}, {"key1"}}));
        // What a user may change, apart from what the search only ever reads.
        QCOMPARE(rows(db, names.arg(u"table")), QList<QStringList>{{"data"}});
        QCOMPARE(rows(searchOf(db), names.arg(u"table")),
                 (QList<QStringList>{{"other_readings"}, {"puns"}, {"readings"}, {"simplified"}}));

        Sqlite::Database con;
        QVERIFY(con.open(db));
        // Eighty characters are the most a half may hold. U+4E00 takes three bytes in UTF-8, so
        // accepting 80 of them, 240 bytes, shows that the limit counts characters and not bytes.
        QVERIFY(con.execute(QStringLiteral("UPDATE data SET 内容 = '%1' WHERE 编号 = 1")
                                .arg(QString(80, QChar(0x4E00)))));
        // One character more has to be refused. This update tries 标题 where the one above tried 内容,
        // so both columns are written to.
        QVERIFY(!con.execute(QStringLiteral("UPDATE data SET 标题 = '%1' WHERE 编号 = 1")
                                 .arg(QString(81, QChar(0x4E00)))));
        // The message has to name the CHECK, or a mistake in the statement itself would pass for
        // the limit at work.
        QVERIFY(con.lastError().text().contains(QStringLiteral("CHECK")));
    }

    void searchTablesFromUnihan()
    {
        // 乾's first simplified form in Unihan is itself, but OpenCC folds it; 鏡 has
        // readings but no saying uses it. 照旧（舅） holds a pun, 走（zou） a spelling.
        const QString tsv = write(QStringLiteral("unihan.tsv"), "长行女\t乾干\n"
                                                                "\xf0\xa0\x80\x80\t呢\n"
                                                                "外甥打灯笼\t照旧（舅）\n"
                                                                "问路\t走（zou）\n");
        // The tool runs on the small Unihan fixture here, build()'s default, so the expected rows
        // below can be complete tables.
        const QString db = m_dir.filePath(QStringLiteral("unihan.db"));
        QCOMPARE(build(tsv, db), 0);
        // The common reading, kMandarin's, first: 行 is xing before hang.
        const QList<QStringList> readings = {{"女", "nv ru"},
                                             {"干", "gan"},
                                             {"行", "xing hang"},
                                             {"长", "zhang chang"},
                                             {QString::fromUcs4(U"\U00020000", 1), "he"}};
        // Sorting is by code point, which puts U+20000 last; it was written above as its four
        // UTF-8 bytes to take a character beyond the 16-bit range through the tool. Tones are
        // dropped and ü is written as v, as in nv for 女.
        QCOMPARE(
            rows(searchOf(db), QStringLiteral("SELECT hanzi, pinyin FROM readings ORDER BY hanzi")),
            readings);
        const QList<QStringList> otherReadings = {{"鏡", "jing"}};
        QCOMPARE(rows(searchOf(db), QStringLiteral("SELECT hanzi, pinyin FROM other_readings")),
                 otherReadings);
        // The pun is stored beside the half as written: 舅 takes the place of the one character
        // before the bracket, 旧.
        const QList<QStringList> puns = {{"照旧（舅）", "照舅"}};
        QCOMPARE(rows(searchOf(db), QStringLiteral("SELECT 内容, 谐音 FROM puns")), puns);
        // 長 and 顯 occur in none of the sayings above, so this table isn't limited to the
        // characters the collection uses, just as a keyword isn't.
        const QList<QStringList> simplified = {
            {"乾", "干"}, {"鏡", "镜"}, {"長", "长"}, {"顯", "显"}};
        QCOMPARE(rows(searchOf(db),
                      QStringLiteral("SELECT hanzi, simplified FROM simplified ORDER BY hanzi")),
                 simplified);
    }

    // Each character's fold, over a Unihan that lists them with their real entries
    // and OpenCC as Debian ships it.
    void foldsWithOpenCCBesideUnihan_data()
    {
        // Each row names a character and the one form it should fold to. The row's title says
        // which source has to win, or why the character has to stay.
        QTest::addColumn<QString>("hanzi");
        QTest::addColumn<QString>("simplified"); // empty: the character stays as it is
        QTest::newRow("裡, which Unihan lists as simplified too") << u"裡"_qs << u"里"_qs;
        QTest::newRow("乾, likewise") << u"乾"_qs << u"干"_qs;
        QTest::newRow("裏, which Unihan does not fold") << u"裏"_qs << u"里"_qs;
        QTest::newRow("淨") << u"淨"_qs << u"净"_qs;
        QTest::newRow("綫") << u"綫"_qs << u"线"_qs;
        QTest::newRow("爲") << u"爲"_qs << u"为"_qs;
        QTest::newRow("説") << u"説"_qs << u"说"_qs;
        QTest::newRow("衞, which only the Hong Kong conversion folds") << u"衞"_qs << u"卫"_qs;
        QTest::newRow("著: Unihan lists 着 first, but 著 is simplified too")
            << u"著"_qs << QString();
        QTest::newRow("覆: Unihan lists 复 first, but 覆 is simplified too")
            << u"覆"_qs << QString();
        QTest::newRow("抬: the Hong Kong 擡 is no simplified form") << u"抬"_qs << QString();
        QTest::newRow("鉅: OpenCC's 巨 over Unihan's 钜") << u"鉅"_qs << u"巨"_qs;
        // The simplified form lies beyond the 16-bit range, so this row also covers a fold whose
        // result takes two UTF-16 units.
        QTest::newRow("㒜: Unihan's where OpenCC keeps it") << u"㒜"_qs << u"\U000201D0"_qs;
        // The fold goes on until it reaches a form that folds no further: 薴 gives 苧, and the
        // variants file below turns 苧 (U+82E7) into 苎 (U+82CE).
        QTest::newRow("薴: OpenCC's 苧, folded on by Unihan") << u"薴"_qs << u"苎"_qs;
    }

    // Looks up one character per data row in a single database that the rows share.
    void foldsWithOpenCCBesideUnihan()
    {
        QFETCH(QString, hanzi);
        QFETCH(QString, simplified);
        const QString db = m_dir.filePath(QStringLiteral("folds.db"));
        // The first row to run builds the database and later rows find it in m_dir. Testing for
        // the file also lets any row be run alone.
        if (!QFileInfo::exists(db)) {
            // 衛 is here so that 卫 is a form t2s gives.
            const QString readings =
                write(QStringLiteral("folds-readings.txt"), "U+6DE8\tkMandarin\tjìng\n"
                                                            "U+7232\tkMandarin\twèi\n"
                                                            "U+7DAB\tkMandarin\txiàn\n"
                                                            "U+885B\tkMandarin\twèi\n"
                                                            "U+885E\tkMandarin\twèi\n"
                                                            "U+88CF\tkMandarin\tlǐ\n"
                                                            "U+8AAC\tkMandarin\tshuō\n"
                                                            "U+62AC\tkMandarin\ttái\n");
            // Characters with an entry in the readings file but none here, such as 淨 (U+6DE8), can
            // get their fold only from OpenCC. Lines with two targets are the ones where Unihan
            // counts the character itself as simplified, such as 著 (U+8457).
            const QString variants = write(QStringLiteral("folds-variants.txt"),
                                           "U+349C\tkSimplifiedVariant\tU+201D0\n"
                                           "U+4E7E\tkSimplifiedVariant\tU+4E7E U+5E72\n"
                                           "U+82E7\tkSimplifiedVariant\tU+82CE\n"
                                           "U+8457\tkSimplifiedVariant\tU+7740 U+8457\n"
                                           "U+85B4\tkSimplifiedVariant\tU+82E7\n"
                                           "U+88E1\tkSimplifiedVariant\tU+88E1 U+91CC\n"
                                           "U+8986\tkSimplifiedVariant\tU+590D U+8986\n"
                                           "U+9245\tkSimplifiedVariant\tU+949C\n");
            const QString tsv = write(QStringLiteral("folds.tsv"), "心里\t干脆\n");
            QCOMPARE(build(tsv, db, nullptr, readings, variants), 0);
        }
        // A character that stays as it is has no row at all, so the expected list is then empty,
        // not a row that maps the character to itself.
        const QList<QStringList> expected =
            simplified.isEmpty() ? QList<QStringList>() : QList<QStringList>{{simplified}};
        QCOMPARE(
            rows(searchOf(db),
                 QStringLiteral("SELECT simplified FROM simplified WHERE hanzi = '%1'").arg(hanzi)),
            expected);
    }

    void readsDebiansCompressedUnihan()
    {
        const QString db = m_dir.filePath(QStringLiteral("debian.db"));
        const QString tsv = write(QStringLiteral("debian.tsv"), "长江银行\t绿女吕\n");
        // This build takes both Unihan paths from the build configuration in place of the small
        // fixture.
        QCOMPARE(build(tsv, db, nullptr, QStringLiteral(UNIHAN_READINGS),
                       QStringLiteral(UNIHAN_VARIANTS)),
                 0);
        // The larger data gives more readings than the fixture: 行 has heng as well here, after
        // xing and hang. The common reading still has to come first.
        const QList<QStringList> readings = {
            {"吕", "lv"},         {"女", "nv ru"},          {"江", "jiang"},
            {"绿", "lv lu"},      {"行", "xing hang heng"}, {"银", "yin"},
            {"长", "zhang chang"}};
        QCOMPARE(
            rows(searchOf(db), QStringLiteral("SELECT hanzi, pinyin FROM readings ORDER BY hanzi")),
            readings);
        // Only 顯 is asked for, since the whole table would be too long to list. It isn't in the
        // saying, so its row comes from the Unihan and OpenCC data alone.
        const QList<QStringList> simplified = {{"显"}};
        QCOMPARE(rows(searchOf(db),
                      QStringLiteral("SELECT simplified FROM simplified WHERE hanzi = '顯'")),
                 simplified);
    }

    // Each row holds a readings file with one flaw and a part of the message that has to point to
    // it.
    void rejectsBadUnihan_data()
    {
        QTest::addColumn<QByteArray>("readings");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("no tab") << QByteArray("U+957F kMandarin zhǎng\n") << "line 1";
        QTest::newRow("not a code point")
            << QByteArray("# comment\nX+957F\tkMandarin\tzhǎng\n") << "line 2";
        QTest::newRow("reading not in Latin letters")
            << QByteArray("U+957F\tkMandarin\t长\n") << "unreadable kMandarin";
    }

    void rejectsBadUnihan()
    {
        QFETCH(QByteArray, readings);
        QFETCH(QString, complaint);
        const QString tsv = write(QStringLiteral("u.tsv"), "长\t短\n");
        const QString output = m_dir.filePath(QStringLiteral("u.db"));
        QString errors;
        // Exactly 1 is expected: build() gives -1 for a crash or a timeout, which must not pass
        // for a refusal.
        QCOMPARE(build(tsv, output, &errors, write(QStringLiteral("r.txt"), readings)), 1);
        QVERIFY2(errors.contains(complaint), qPrintable(errors));
        // The rows share u.db as their output, so a database left by one row would also fail the
        // rows after it.
        QVERIFY(!QFileInfo::exists(output));

        // A readings file that doesn't exist has to be refused as well, with its name in the
        // message.
        QCOMPARE(build(tsv, output, &errors, m_dir.filePath(QStringLiteral("missing.txt.bz2"))), 1);
        QVERIFY2(errors.contains(QStringLiteral("missing.txt.bz2")), qPrintable(errors));
    }

    // Each row holds a file name, its content and a part of the expected message. Where a place is
    // given, lines and entries are counted from 1.
    void rejectsBadCollections_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("complaint");
        // The good first line shows that the count moves on, and that one bad line is enough to
        // refuse the whole collection.
        QTest::newRow("tsv line without tab")
            << "a.tsv" << QByteArray("甲\t乙\n只有一半\n") << "line 2";
        QTest::newRow("tsv line with three fields")
            << "b.tsv" << QByteArray("甲\t乙\t丙\n") << "line 1";
        QTest::newRow("tsv not utf-8") << "c.tsv" << QByteArray("\xff\xfe\t\x01\n") << "UTF-8";
        // E4 opens a sequence of three bytes, but the line ends after two. The first line is
        // valid, so the message has to find the right line and not just complain about the file.
        QTest::newRow("tsv bad byte on a later line")
            << "c2.tsv" << QByteArray("甲\t乙\n丙\t\xe4\xb9\n") << "line 2";
        QTest::newRow("json not an array")
            << "d.json" << QByteArray(R"({"riddle":"甲"})") << "array";
        QTest::newRow("json entry without answer")
            << "e.json" << QByteArray(R"([{"riddle":"甲"}])") << "entry 1";
        QTest::newRow("json broken") << "f.json" << QByteArray("[{") << "invalid JSON";
        QTest::newRow("json broken on a later line")
            << "f2.json" << QByteArray("[\n  {\"riddle\": \"甲\",,\n") << "line 2, column";
        // Found by fuzzing: an escaped backslash, then a lone surrogate's escape.
        QTest::newRow("json lone surrogate")
            << "f3.json" << QByteArray(R"([{"riddle":"\\ud83d\ude00u5e1.","answer":"丁"}])")
            << "entry 1";
        QTest::newRow("empty collection") << "g.tsv" << QByteArray("\n") << "no sayings";
        // At 81 characters the half is one over the limit. The expected word is CHECK, so here it
        // is the database's own constraint that refuses it and not the reading of the file.
        QTest::newRow("half over 80 characters")
            << "h.tsv" << (QString(81, QChar(0x4E00)) + QStringLiteral("\t乙\n")).toUtf8()
            << "CHECK";
    }

    void rejectsBadCollections()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, complaint);
        // The output is named after the row's own file, as in a.tsv.db, so what one row leaves
        // can't affect the check for missing files in another.
        const QString output = m_dir.filePath(name + QStringLiteral(".db"));
        QString errors;
        QCOMPARE(build(write(name, content), output, &errors), 1);
        QVERIFY2(errors.contains(complaint), qPrintable(errors));
        // Neither file may remain after a refusal, even when the fault shows up late, as with the
        // half that only the database's constraint turns down.
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(!QFileInfo::exists(searchOf(output)));
    }
};

// The tests need no window, but QProcess works with Qt's event system, so a main with a core
// application and no GUI is enough and runs without a display.
QTEST_GUILESS_MAIN(TestBuildDb)
#include "tst_builddb.moc"
