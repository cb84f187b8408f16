#include "data/TemplateDb.h"

#include "data/FbDatabase.h"
#include "data/QinCuSuJu.h"

#include <QDir>
#include <QFile>

QString SchemaScript(TTemplateDb which)
{
    const char* name = which == TTemplateDb::Data ? ":/schema/data.sql"
                       : which == TTemplateDb::DyMb ? ":/schema/dymb.sql"
                                                    : ":/schema/main.sql";
    QFile f(QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

bool CreateTemplateDb(TTemplateDb which, const QString& path, QString& error)
{
    const QString script = SchemaScript(which);
    if (script.isEmpty()) {
        error = QStringLiteral("程序中缺少数据库结构脚本");
        return false;
    }
    QStringList statements = FbDatabase::SplitScript(script);
    if (which == TTemplateDb::Data) statements += QinCuSuJuSql();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return FbDatabase::CreateDatabase(path, statements, error);
}

bool EnsureTemplateDbs(const QString& appPath, QString& error)
{
    const QString base = QDir(appPath).absolutePath() + u'/';
    const struct {
        TTemplateDb which;
        const char* file;
    } dbs[] = {{TTemplateDb::Data, "defzt/data.mdb"}, {TTemplateDb::DyMb, "defzt/dymb.mdb"}, {TTemplateDb::Main, "data/main.mdb"}};
    for (const auto& d : dbs) {
        const QString path = base + QString::fromLatin1(d.file);
        if (QFile::exists(path)) continue;
        if (!CreateTemplateDb(d.which, path, error)) {
            error = path + u'：' + error;
            return false;
        }
    }
    return true;
}
