// Build-time tool: copies one image out of the program's icon file as a PNG, so the
// icon theme shows exactly the pixels the window shows, not a rescaled copy.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    bool sizeOk = false;
    const int size = args.size() == 4 ? args.at(2).toInt(&sizeOk) : 0;
    if (!sizeOk || size <= 0) {
        err << "usage: vendarro-icon ICON.ico SIZE OUTPUT.png\n";
        return 2;
    }

    QImageReader reader(args.at(1));
    if (!reader.canRead()) {
        err << "vendarro-icon: " << args.at(1) << ": " << reader.errorString() << '\n';
        return 1;
    }
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        if (image.isNull()) {
            err << "vendarro-icon: " << args.at(1) << ": " << reader.errorString() << '\n';
            return 1;
        }
        if (image.width() != size || image.height() != size)
            continue;
        if (!image.save(args.at(3), "PNG")) {
            err << "vendarro-icon: cannot write " << args.at(3) << '\n';
            return 1;
        }
        return 0;
    }
    err << "vendarro-icon: " << args.at(1) << " has no " << size << 'x' << size << " image\n";
    return 1;
}
