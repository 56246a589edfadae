// Build-time tool: turns a sayings collection into the database that the program embeds.
#include "collection.h"
#include "sayingsdb.h"
#include "simplifiedforms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        err << "usage: vendarro-builddb COLLECTION(.json|.tsv) OUTPUT UNIHAN_READINGS "
               "UNIHAN_VARIANTS\n";
        return 2;
    }

    Collection collection = readCollection(args.at(1));
    if (!collection.error.isEmpty()) {
        err << "vendarro-builddb: " << collection.error << '\n';
        return 1;
    }
    if (collection.sayings.isEmpty()) {
        err << "vendarro-builddb: " << args.at(1) << " holds no sayings\n";
        return 1;
    }
    sortForNumbering(collection.sayings);

    const Unihan unihan = readUnihan(args.at(3), args.at(4));
    if (!unihan.error.isEmpty()) {
        err << "vendarro-builddb: " << unihan.error << '\n';
        return 1;
    }

    const SettledForms simplified = settleSimplifiedForms(unihan);
    if (!simplified.error.isEmpty()) {
        err << "vendarro-builddb: " << simplified.error << '\n';
        return 1;
    }

    const QString output = args.at(2);
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (const QString error =
            writeSayingsDatabase(output, collection.sayings, unihan, simplified.forms);
        !error.isEmpty()) {
        err << "vendarro-builddb: " << error << '\n';
        return 1;
    }
    return 0;
}
