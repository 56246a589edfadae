/*
 * Decodes a resource made of frames laid end to end, each a header of four little-endian 32-bit
 * numbers (width, height, QImage format, bytes per line) followed by its rows. One bad frame
 * discards the whole list.
 */
#include "forms/art.h"

#include <QImage>
#include <QResource>
#include <QtEndian>

#include <cstring>

QList<QPixmap> builtInPixels(const QString& resource)
{
    const QResource file(resource);
    // data() gives the bytes as stored, so a compressed resource could not be read as pixels.
    if (!file.isValid() || file.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const auto* bytes = reinterpret_cast<const char*>(file.data());
    const qint64 size = file.size();
    QList<QPixmap> frames;
    for (qint64 at = 0; at < size;) {
        constexpr qint64 headerSize = 4 * sizeof(quint32);
        if (size - at < headerSize)
            return {};
        const auto number = [&](int index) {
            return qFromLittleEndian<quint32>(bytes + at + index * sizeof(quint32));
        };
        const int width = int(number(0)), height = int(number(1));
        const auto format = QImage::Format(number(2));
        const qint64 bytesPerLine = number(3);
        at += headerSize;
        // The rows are copied out: resource data need not sit on the boundary a
        // picture's rows must start on.
        QImage frame(width, height, format);
        // The rows are copied as one block, so their stride must equal QImage's own: 40 bytes for
        // a 32-bit frame 10 pixels wide.
        if (frame.isNull() || frame.bytesPerLine() != bytesPerLine ||
            size - at < bytesPerLine * height)
            return {};
        std::memcpy(frame.bits(), bytes + at, size_t(bytesPerLine * height));
        at += bytesPerLine * height;
        frames.append(QPixmap::fromImage(std::move(frame)));
    }
    return frames;
}
