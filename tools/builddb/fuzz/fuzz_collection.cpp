// Feeds arbitrary bytes to the collection reader: the first byte picks the form,
// the rest is the file. The reader must never crash, never return sayings along
// with an error, and never accept a text that the database would store changed.
#include "collection.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const CollectionFormat format = data[0] & 1 ? CollectionFormat::Json : CollectionFormat::Tsv;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const Collection collection = parseCollection(bytes, format);
    if (!collection.error.isEmpty()) {
        if (!collection.sayings.isEmpty())
            std::abort();
        return 0;
    }
    for (const Saying& saying : collection.sayings)
        for (const QString& text : {saying.first, saying.second})
            if (QString::fromUtf8(text.toUtf8()) != text)
                std::abort();
    return 0;
}
