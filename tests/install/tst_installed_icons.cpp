// The icon theme gets every image of the program's icon, each at its own size and
// with its own pixels, and no size the icon does not have.
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTest>

namespace
{

// Checks the staged icon theme against the icon file in both directions. Each image in the icon
// names a theme folder by its size, such as 16x16, and the picture there must have the same
// pixels. The folders present are then compared with the sizes of the icon, so an extra one fails
// too.
QString theme()
{
    return QStringLiteral(STAGE_DIR "/usr/share/icons/hicolor");
}

QList<QImage> iconImages()
{
    QList<QImage> images;
    QImageReader reader(QStringLiteral(ICON_FILE));
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        images.append(reader.read());
    }
    return images;
}

QString sizeName(const QSize& size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

} // namespace

class TestInstalledIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An icon without images would give the test below no rows, and so nothing to compare.
    void initTestCase() { QVERIFY2(iconImages().size() > 0, "the program's icon is unreadable"); }

    void themeImageIsTheIconImage_data()
    {
        QTest::addColumn<QImage>("expected");
        for (const QImage& image : iconImages())
            QTest::newRow(qPrintable(sizeName(image.size()))) << image;
    }

    void themeImageIsTheIconImage()
    {
        QFETCH(QImage, expected);
        const QString path = theme() + QLatin1Char('/') + sizeName(expected.size()) +
                             QStringLiteral("/apps/vendarro.png");
        const QImage installed(path);
        QVERIFY2(!installed.isNull(),
                 qPrintable(path + QStringLiteral(" is missing or unreadable")));
        // Images in different formats are unequal even when they look the same, so both are
        // brought to one format first.
        QCOMPARE(installed.convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }

    void themeHasNoOtherSizes()
    {
        // This folder holds the SVG, so no image of the icon accounts for it.
        QSet<QString> expected{QStringLiteral("scalable")};
        for (const QImage& image : iconImages())
            expected.insert(sizeName(image.size()));
        const QStringList installed = QDir(theme()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Compared as sets, since the order of the folders does not matter.
        QCOMPARE(QSet<QString>(installed.cbegin(), installed.cend()), expected);
        QVERIFY(QFile::exists(theme() + QStringLiteral("/scalable/apps/vendarro.svg")));
    }
};

QTEST_GUILESS_MAIN(TestInstalledIcons)
#include "tst_installed_icons.moc"
