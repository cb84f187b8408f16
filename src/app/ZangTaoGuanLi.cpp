/*
 * Works on the account-set list in main.mdb through Dm1's list connection. It reads the list for
 * the chooser as an XML packet, checks and changes the administration password kept in ZTGLMM, and
 * creates and deletes list rows. Every changing action first calls ZangTaoGuanLiMiMaYanZen, so the
 * password is asked before anything is written. A failure is either logged through CuoWuKuang or
 * XieCuoWuRiZhi or shown with TiShiKuang, and the function then returns false.
 */
#include "app/ZangTaoGuanLi.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "app/ZangTaoXinXi.h"
#include "data/FbConnection.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "data/ZangTaoLieBiao.h"

#include <QDir>
#include <memory>

namespace {

constexpr qint64 kErrZtList = ErrNo::kZtListRead;
constexpr qint64 kErrPasswordRead = ErrNo::kAdminPasswordRead;
constexpr qint64 kErrPasswordWrite = ErrNo::kAdminPasswordWrite;
constexpr qint64 kErrDelete = ErrNo::kZtDelete;

// Null when there is no Dm1 or the list database cannot be connected. Callers then return false
// without a message of their own.
TFbConnection* MainDb()
{
    if (!Dm1 || !Dm1->ConToZangTaoLieBiao()) return nullptr;
    return &Dm1->SqlConZangTaoLieBiao();
}

// Runs a select into rows. On failure it copies the connection's last error into error, so the
// caller can still report it after making other calls.
bool Query(TFbConnection& con, const QString& sql, QVector<QVector<QVariant>>& rows, QString& error)
{
    QVector<TFieldDef> fields;
    if (con.Exec(sql, &fields, &rows)) return true;
    error = con.LastError();
    return false;
}

} // namespace

bool dmGetZtList(QString& xmlData)
{
    const QString failed = QStringLiteral("取得账套列表失败!");
    if (!Dm1) {
        TiShiKuang(failed);
        return false;
    }
    if (!Dm1->ConToZangTaoLieBiao()) return false;   // it has said why (in use by another copy, …)
    TFbConnection* db = &Dm1->SqlConZangTaoLieBiao();
    // Oldest set first: the rows follow jlrq in ascending order.
    const QString sql = ZangTaoLieBiao::XianShiSql() + QStringLiteral(" order by z.jlrq asc");
    QVector<TFieldDef> fields;
    QVector<QVector<QVariant>> rows;
    if (!db->Exec(sql, &fields, &rows)) {
        XieCuoWuRiZhi(db->LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrZtList);
        TiShiKuang(failed);
        return false;
    }
    xmlData = TClientDataSet::MakeXml(fields, rows);
    return true;
}

bool ZangTaoGuanLiMiMaYanZen()
{
    QString typed;
    if (!ShuRuKuang(QStringLiteral("请输入管理密码(默认密码为“639”)："), typed, u'*')) return false;
    TFbConnection* db = MainDb();
    if (!db) return false;
    QVector<QVector<QVariant>> rows;
    QString error;
    if (!Query(*db, QStringLiteral("select * from ZTGLMM"), rows, error)) {
        CuoWuKuang(QStringLiteral("验证管理密码时出错！"), error, AppInfo.LogFile, kErrPasswordRead);
        return false;
    }
    // Exactly one password row is expected. None or several count as a tampered list, and nothing
    // is compared.
    if (rows.size() != 1) {
        TiShiKuang(QStringLiteral("由于软件被非法更改，密码验证出错！"));
        return false;
    }
    // The typed text is compared as typed with the first column of that row.
    if (typed != rows[0].value(0).toString()) {
        TiShiKuang(QStringLiteral("输入密码错误！"));
        return false;
    }
    return true;
}

bool dmXiuGaiGuanLiMiMa()
{
    if (!ZangTaoGuanLiMiMaYanZen()) return false;
    QString first, second;
    if (!ShuRuKuang(QStringLiteral("请输入新的密码："), first, u'*')) return false;
    if (!ShuRuKuang(QStringLiteral("请再次确认您的新密码："), second, u'*')) return false;
    // Both entries are trimmed before they are compared and stored, so " abc" and "abc" match and
    // "abc" is written.
    first = first.trimmed();
    second = second.trimmed();
    if (first != second) {
        TiShiKuang(QStringLiteral("您两次输入的密码不一致!"));
        return false;
    }
    TFbConnection* db = MainDb();
    if (!db) return false;
    // There is no where clause, so every row of ztglmm gets the new password. QuotedStr quotes it
    // into the statement.
    if (!db->Exec(QStringLiteral("update ztglmm set mm = ") + QuotedStr(first))) {
        CuoWuKuang(QStringLiteral("密码修改失败！"), db->LastError(), AppInfo.LogFile, kErrPasswordWrite);
        return false;
    }
    TiShiKuang(QStringLiteral("密码修改成功！"));
    return true;
}

bool ChuShiHuaSuJuKu(const QString& dbPath)
{
    QString error;
    if (ZangTaoLieBiao::ChuShiHua(dbPath, error)) return true;
    TiShiKuang(error);
    return false;
}

bool dmXinJianZangTao()
{
    if (!ZangTaoGuanLiMiMaYanZen()) return false;
    TFbConnection* db = MainDb();
    if (!db) return false;
    auto frm = std::make_unique<TFrmZangTaoXinXi>();
    frm->fIsShowModal = true;
    frm->ChuShiZhi();
    frm->ShowModal();
    if (!frm->HadSave) return false;
    QString error;
    if (!ZangTaoLieBiao::ChuangJian(*db, frm->Edtztm->text(), frm->EdtZtwjj->text(), frm->EdtBeiZu->text(), frm->Server(),
                                    error)) {
        TiShiKuang(error);
        return false;
    }
    TiShiKuang(QStringLiteral("创建成功！"));
    return true;
}

bool dmSanCuZangTao(const QString& ztm)
{
    if (!ZangTaoGuanLiMiMaYanZen()) return false;
    if (!QueRenShanChu(QStringLiteral("此操作将会彻底删除所选择账套的一切数据，且不可撤消，请谨慎操作！！"))) return false;
    TFbConnection* db = MainDb();
    if (!db) return false;
    QVector<QVector<QVariant>> rows;
    QString error;
    // The row's server host and folder are read before the delete, because both are needed once
    // the row is gone. If the select fails, error holds its text. If only the delete fails, error
    // is still empty and the connection's last error is shown instead.
    if (!Query(*db, QStringLiteral("select coalesce(trim(fwq), ''), ztdir from ztlb where ztm = ") + QuotedStr(ztm), rows,
               error) ||
        !db->Exec(QStringLiteral("delete from ztlb where ztm = ") + QuotedStr(ztm))) {
        CuoWuKuang(QStringLiteral("删除账套失败！"), error.isEmpty() ? db->LastError() : error, AppInfo.LogFile, kErrDelete);
        return false;
    }
    // its server password is of no use any more (a failure is logged)
    if (!rows.isEmpty() && !rows.first().value(0).toString().isEmpty())
        ZangTaoLieBiao::WangJiMiMa(rows.first().value(1).toString(), error);
    // other computers may still work on a server set: its database stays on the server
    if (!rows.isEmpty() && !rows.first().value(0).toString().isEmpty())
        TiShiKuang(QStringLiteral("删除账套成功！服务器上的账套数据库仍然保留，其他电脑可以继续使用。"));
    else
        TiShiKuang(QStringLiteral("删除账套成功！"));
    return true;
}
