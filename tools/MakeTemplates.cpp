// Build step: makes defzt/data.mdb and defzt/dymb.mdb anew from the schema scripts, with the
// default print templates in dymb.mdb, and data/main.mdb when it is missing (an existing
// account-set list is never replaced, only brought up to date).
//   oravel_maketemplates <folder of the program>
#include "core/AppInfo.h"
#include "data/FbConnection.h"
#include "data/SchemaVersion.h"
#include "data/TemplateDb.h"
#include "report/MoRenMuBan.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);   // the default templates measure text
    if (argc != 2) {
        std::fprintf(stderr, "usage: oravel_maketemplates <program folder>\n");
        return 2;
    }
    const QString base = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    // build into temporary names first, so a failed build leaves no half-made template behind
    for (const char* name : {"data", "dymb"}) {
        const QString target = base + QStringLiteral("defzt/") + QString::fromLatin1(name) + QStringLiteral(".mdb");
        const QString temp = target + QStringLiteral(".new");
        QFile::remove(temp);
        QString error;
        const TTemplateDb which = QLatin1String(name) == QLatin1String("data") ? TTemplateDb::Data : TTemplateDb::DyMb;
        if (!CreateTemplateDb(which, temp, error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(target), qPrintable(error));
            return 1;
        }
        if (which == TTemplateDb::DyMb) {
            TFbConnection db;
            if (!db.Open(temp) || !StoreDefaultTemplates(db, error)) {
                std::fprintf(stderr, "%s: %s %s\n", qPrintable(target), qPrintable(db.LastError()), qPrintable(error));
                return 1;
            }
        }
        QFile::remove(target);
        if (!QFile::rename(temp, target)) {
            std::fprintf(stderr, "cannot replace %s\n", qPrintable(target));
            return 1;
        }
    }
    QString error;
    if (!EnsureTemplateDbs(base, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // an existing list is kept and brought up to date, as the program would at its first opening
    // (the steps are logged in the program's log)
    SetAppInfo(base);
    QDir().mkpath(AppInfo.SetPath);
    TFbConnection list;
    const QString listPath = base + QStringLiteral("data/main.mdb");
    const TSchemaUpgradeKind upgraded =
        list.Open(listPath) ? UpgradeSchema(TTemplateDb::Main, list).Kind : TSchemaUpgradeKind::Failed;
    if (upgraded == TSchemaUpgradeKind::Failed || upgraded == TSchemaUpgradeKind::Newer) {
        std::fprintf(stderr, "cannot bring %s up to date\n", qPrintable(listPath));
        return 1;
    }
    return 0;
}
