// Writing a resource out more than once: each copy is whole, however the bytes are
// held, and the resource still reads as it did.
#include "db/res.h"

#include <QFile>
#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

class TestExtraction : public QObject
{
    Q_OBJECT

private:
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void everyCopyIsWhole_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromMemory");
        // Built into the program, and registered from bytes the program holds in
        // its own writable memory.
        QTest::newRow("built in") << QStringLiteral("pattern") << QStringLiteral("pattern")
                                  << false;
        QTest::newRow("registered from memory")
            << QStringLiteral("loaded") << QStringLiteral("pattern") << true;
    }

    void everyCopyIsWhole()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(bool, fromMemory);

        const QByteArray expected = contents(QStringLiteral(PATTERN_FILE));
        QVERIFY(expected.size() > 8 * 4096);

        // Held in a buffer of its own, as a plug-in or a download would hand it over.
        QByteArray bundle;
        if (fromMemory) {
            bundle = contents(QStringLiteral(PATTERN_BUNDLE));
            QVERIFY(!bundle.isEmpty());
            QVERIFY(QResource::registerResource(reinterpret_cast<const uchar*>(bundle.constData()),
                                                QStringLiteral("/LOADED")));
        }
        const QString path = QStringLiteral(":/%1/%2").arg(type.toUpper(), name);
        QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);

        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        for (const QString& copy : {QStringLiteral("first"), QStringLiteral("second")}) {
            const QString target = directory.filePath(copy);
            QString error;
            QVERIFY2(ExtractResourceToFile(name, type, target, &error), qPrintable(error));
            QCOMPARE(contents(target), expected);
        }
        {
            const QResource resource(path);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(resource.data()), resource.size()),
                     expected);
        }

        if (fromMemory)
            QVERIFY(QResource::unregisterResource(
                reinterpret_cast<const uchar*>(bundle.constData()), QStringLiteral("/LOADED")));
    }
};

QTEST_GUILESS_MAIN(TestExtraction)
#include "tst_extraction.moc"
