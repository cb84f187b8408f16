#include "data/ZangTaoLieBiao.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/SqlText.h"
#include "data/FbConnection.h"
#include "data/QinCuSuJu.h"

#include <QDir>

namespace {
constexpr qint64 kErrZtList2 = 201105100812;
constexpr qint64 kErrCreateDb = 201102231628;
constexpr qint64 kErrInitDb = 201102231629;
constexpr qint64 kErrInsertZt = 202612131002;
} // namespace

namespace ZangTaoLieBiao {

bool LieChu(TFbConnection& mainDb, QVector<TZangTao>& sets, QString& error)
{
    sets.clear();
    QVector<QVector<QVariant>> rows;
    if (!mainDb.Exec(QStringLiteral("select ztm, ztdir, bz, jlrq from ztlb order by jlrq asc"), nullptr, &rows)) {
        error = mainDb.LastError();
        XieCuoWuRiZhi(error, AppInfo.LogFile, kErrZtList2);
        return false;
    }
    for (const auto& r : std::as_const(rows))
        sets.append(TZangTao{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toDateTime()});
    return true;
}

QString ShuJuKu(const QString& folder)
{
    return AppInfo.DataPath + folder + QStringLiteral("/data.mdb");
}

bool ChuShiHua(const QString& dbPath, QString& error)
{
    TFbConnection con;
    if (!con.Open(dbPath)) {
        error = QStringLiteral("创建数据库时失败002");
        XieCuoWuRiZhi(con.LastError(), AppInfo.LogFile, kErrCreateDb);
        return false;
    }
    for (const QString& sql : QinCuSuJuSql())
        if (!con.Exec(sql)) {
            error = QStringLiteral("初始数据库时失败002");
            XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrInitDb);
            return false;
        }
    return true;
}

bool ChuangJian(TFbConnection& mainDb, const QString& name, const QString& folder, const QString& remark, QString& error)
{
    QVector<TZangTao> sets;
    if (!LieChu(mainDb, sets, error)) {
        error = QStringLiteral("取得账套列表时失败！");
        return false;
    }
    for (const TZangTao& z : std::as_const(sets))
        if (z.Name.compare(name, Qt::CaseInsensitive) == 0) {
            error = QStringLiteral("已存在名为：") + name + QStringLiteral(" 的账套！");
            return false;
        }
    for (const TZangTao& z : std::as_const(sets))
        if (z.Folder.compare(folder, Qt::CaseInsensitive) == 0) {
            error = QStringLiteral("文件夹：") + folder + QStringLiteral(" 已被其他账套占用！");
            return false;
        }
    const QString path = AppInfo.DataPath + folder;
    // an empty leftover folder goes; one with files in it belongs to someone and stays untouched
    if (QDir(path).exists() && !QDir().rmdir(path)) {
        error = QStringLiteral("账套文件夹被占用！");
        return false;
    }
    // all or nothing: whatever this creation made goes again when a later step fails
    const auto undo = [&] { QDir(path).removeRecursively(); };
    if (!FuZhiWenJianJia(AppInfo.AppPath + QStringLiteral("defzt"), path)) {
        undo();
        error = QStringLiteral("创建账套数据库失败！");
        return false;
    }
    if (!ChuShiHua(path + QStringLiteral("/data.mdb"), error)) {
        undo();
        return false;
    }
    const QString sql = QStringLiteral("insert into ztlb(ztm, ztdir, bz, jlrq) values (") + QuotedStr(name) + u',' +
                        QuotedStr(folder) + u',' + QuotedStr(remark) + u',' + QStringLiteral("current_timestamp)");
    if (!mainDb.Exec(sql)) {
        XieCuoWuRiZhi(mainDb.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrInsertZt);
        undo();
        error = QStringLiteral("创建失败！");
        return false;
    }
    return true;
}

} // namespace ZangTaoLieBiao
