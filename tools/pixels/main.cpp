// vendarro-pixels IMAGE OUTPUT: decodes every frame of an image at build time and
// writes its pixels as they lie in memory, so the program shows them without an
// image decoder or the plugin search that finding one takes.
//
// OUTPUT: per frame, width, height, QImage format and bytes per line (four
// little-endian 32-bit numbers), then the rows.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <cstdio>

namespace
{

void appendNumber(QByteArray& out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: vendarro-pixels IMAGE OUTPUT\n");
        return 2;
    }
    QImageReader reader(arguments.at(1));
    QByteArray out;
    const int frames = std::max(1, reader.imageCount());
    for (int index = 0; index < frames; ++index) {
        QImage frame;
        if ((index > 0 && !reader.jumpToImage(index)) || !reader.read(&frame)) {
            std::fprintf(stderr, "vendarro-pixels: %s: %s\n", qPrintable(arguments.at(1)),
                         qPrintable(reader.errorString()));
            return 1;
        }
        // Opaque pictures keep no alpha; the rest are premultiplied, as painting wants.
        const QImage pixels = frame.convertToFormat(
            frame.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        appendNumber(out, quint32(pixels.width()));
        appendNumber(out, quint32(pixels.height()));
        appendNumber(out, quint32(pixels.format()));
        appendNumber(out, quint32(pixels.bytesPerLine()));
        out.append(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes());
    }
    QFile file(arguments.at(2));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "vendarro-pixels: %s: %s\n", qPrintable(arguments.at(2)),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
