// Build-time tool: turns a sayings collection into the databases that the program embeds.
#include "collection.h"
#include "sayingsdb.h"
#include "simplifiedforms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// Each stage runs only if the one before it succeeded, and no output is touched until the inputs
// are read and settled. Exit code 2 means a wrong argument count, 1 a failed stage with its
// message on stderr, 0 that all three outputs were written.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // The program's own name counts as an argument, so six operands make seven.
    if (args.size() != 7) {
        err << "usage: vendarro-builddb COLLECTION(.json|.tsv) OUTPUT SEARCH_OUTPUT "
               "UNIHAN_READINGS UNIHAN_VARIANTS LIST_OUTPUT\n";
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
    // A saying's number is its position in this list, so the sort has to come before the writing.
    sortForNumbering(collection.sayings);

    const Unihan unihan = readUnihan(args.at(4), args.at(5));
    if (!unihan.error.isEmpty()) {
        err << "vendarro-builddb: " << unihan.error << '\n';
        return 1;
    }

    const SettledForms simplified = settleSimplifiedForms(unihan);
    if (!simplified.error.isEmpty()) {
        err << "vendarro-builddb: " << simplified.error << '\n';
        return 1;
    }

    const QString output = args.at(2), searchOutput = args.at(3), listOutput = args.at(6);
    for (const QString& path : {output, searchOutput, listOutput})
        QDir().mkpath(QFileInfo(path).absolutePath());
    if (const QString error = writeSayingsDatabase(output, searchOutput, collection.sayings, unihan,
                                                   simplified.forms);
        !error.isEmpty()) {
        err << "vendarro-builddb: " << error << '\n';
        return 1;
    }
    // Reads the sayings back from the database just written, so it must follow that step. If it
    // fails, both new databases go too, so neither stays without its list.
    if (const QString error = writeFullList(output, listOutput); !error.isEmpty()) {
        err << "vendarro-builddb: " << error << '\n';
        QFile::remove(output);
        QFile::remove(searchOutput);
        return 1;
    }
    return 0;
}
