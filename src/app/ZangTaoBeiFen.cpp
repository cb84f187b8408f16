#include "app/ZangTaoBeiFen.h"
#include "data/FbServices.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "ui/FormRegistry.h"
#include "core/Log.h"
#include "core/SafeCall.h"
#include "app/ZuCuangKou.h"
#include "data/FbConnection.h"
#include "data/ChangeFeed.h"
#include "data/FbServiceJob.h"
#include "data/RestoreLock.h"
#include "data/SuJuMuKuai.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cstdio>

namespace {

constexpr qint64 kErrBeiFen = ErrNo::kBackup;
constexpr qint64 kErrHuiFu = ErrNo::kRestore;

// Banner on the main window while the service runs; keeps the window painting.
class TBusyBanner {
public:
    explicit TBusyBanner(const QString& text) : fText(text), fWnd(FrmZuCuangKou)
    {
        if (fWnd) fWnd->ShowBusy(fText);
        fSinceUpdate.start();
    }
    ~TBusyBanner()
    {
        if (fWnd) fWnd->HideBusy();
    }
    TBusyBanner(const TBusyBanner&) = delete;
    TBusyBanner& operator=(const TBusyBanner&) = delete;

    // Shows the service's progress on the banner (at most ten times a second).
    void Follow(TFbServiceJob& job)
    {
        QObject::connect(&job, &TFbServiceJob::Progress, &job, [this](const QString& line) { Progress(line); });
    }

private:
    void Progress(const QString& line)
    {
        if (!fWnd || line.isEmpty() || fSinceUpdate.elapsed() < 100) return;
        const QString shown = line.startsWith(QLatin1String("gbak:")) ? line.mid(5).trimmed() : line;
        fWnd->ShowBusy(fText + QStringLiteral("  ") + shown);
        fSinceUpdate.restart();
    }

    QString fText;
    QPointer<TFrmZuCuangKou> fWnd;
    QElapsedTimer fSinceUpdate;
};

// Removes a file when the scope ends (the restore's temporary database).
class TFileRemover {
public:
    explicit TFileRemover(const QString& file) : fFile(file) {}
    ~TFileRemover() { QFile::remove(fFile); }
    TFileRemover(const TFileRemover&) = delete;
    TFileRemover& operator=(const TFileRemover&) = delete;

private:
    QString fFile;
};

// The extension always becomes ".VoBak" (an existing one is replaced).
QString WithVoBakExt(const QString& file)
{
    const int slash = file.lastIndexOf(u'/');
    const int dot = file.lastIndexOf(u'.');
    return (dot > slash ? file.left(dot) : file) + QStringLiteral(".VoBak");
}

// data.mdb of the account set in folder dirName: the one in use lies at ZtInfo.Path.
QString ZtDbPath(const QString& dirName)
{
    if (!ZtInfo.Path.isEmpty() && dirName.compare(ZtInfo.DirName, Qt::CaseInsensitive) == 0)
        return ZtInfo.Path + QStringLiteral("data.mdb");
    return AppInfo.DataPath + dirName + QStringLiteral("/data.mdb");
}

// The account set's print templates on this computer.
QString ZtDyMbPath(const QString& dirName)
{
    if (!ZtInfo.Path.isEmpty() && dirName.compare(ZtInfo.DirName, Qt::CaseInsensitive) == 0)
        return ZtInfo.Path + QStringLiteral("dymb.mdb");
    return AppInfo.DataPath + dirName + QStringLiteral("/dymb.mdb");
}

bool SameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool HasRight(int n)
{
    if (!Dm1) return false;
    QString message;
    TUser user = CurUser;
    if (Dm1->dmQuanXianYanZen(message, user, n)) return true;
    TiShiKuang(QStringLiteral("当前用户没有“") + QuanXianMin().value(n) + QStringLiteral("”权限！"));
    return false;
}

void ReopenZtDb()
{
    if (Dm1) Dm1->dmConToZtDb();
}

QString gShiBaiYuanYin;   // why the last backup or restore failed, for the operator

// A failure: the raw text into the log, its reason kept for the message.
void JiShiBai(const QString& error, qint64 errNo)
{
    XieCuoWuRiZhi(error, AppInfo.LogFile, errNo);
    gShiBaiYuanYin = FbServices::FailureReason(error);
}

} // namespace

QString ShiBaiTiShi(const QString& text)
{
    return gShiBaiYuanYin.isEmpty() ? text : text + QStringLiteral("\r\n") + gShiBaiYuanYin;
}

namespace {

// The backup on a thread of its own, the banner showing the work; a failure logged.
bool BackupWithBanner(const TFbSite& db, const QString& file)
{
    QString error;
    bool ok;
    {
        TBusyBanner busy(QStringLiteral("正在备份账套数据，请稍候……"));
        TFbServiceJob job;
        busy.Follow(job);
        ok = job.BackupHere(db, file);
        error = job.Error();
    }
    if (!ok) JiShiBai(error, kErrBeiFen);
    return ok;
}

// Asks for the backup file and backs `db` up into it (a file on this computer for either kind of set).
bool BeiFen(const TFbSite& db, const QString& dirName)
{
    const QString proposed = dirName + TClock::Today().toString(QStringLiteral(" yyyy-MM-dd ")) + QStringLiteral("备份.VoBak");
    QString file = DialogHooks().SaveFileName(QStringLiteral("请输入备份文件名及备份位置"), kBeiFenFilter, proposed);
    if (file.isEmpty()) return false;
    const TFbServiceJob::TBusy busy;   // no closing the program from here on
    gShiBaiYuanYin.clear();
    file = WithVoBakExt(file);
    if (QFileInfo::exists(file)) {
        if (!QueRenKuang(QStringLiteral("文件已存在，确认覆盖目标文件吗？"))) return false;
        if (!QFile::remove(file)) {
            TiShiKuang(QStringLiteral("目标文件被其他程序访问，不能被覆盖！"));
            return false;
        }
    }

    // the shop's print templates beside it (this computer's dymb.mdb, also for a server set)
    const QString templates = FbServices::TemplateBackupPath(file);
    if (QFileInfo::exists(templates) && !QFile::remove(templates)) {
        TiShiKuang(QStringLiteral("目标文件被其他程序访问，不能被覆盖！"));
        return false;
    }
    const QString dymb = ZtDyMbPath(dirName);
    if (BackupWithBanner(db, file) && (!QFileInfo::exists(dymb) || BackupWithBanner(TFbSite(dymb), templates))) return true;
    QFile::remove(file);   // no half-written backup
    QFile::remove(templates);
    return false;
}

} // namespace

bool BeiFenSuJuKu(const QString& dbPath, const QString& dirName)
{
    return BeiFen(TFbSite(dbPath), dirName);
}

namespace {

void HuiFuMuBan(const QString& file, const QString& dirName);

// The warnings, the backup file and the second confirmation; false when the operator stopped.
bool AskBackupFile(const QString& ztName, QString& file)
{
    gShiBaiYuanYin.clear();
    if (!QueRenShanChu(QStringLiteral("此操作将会完全覆盖所选择的账套数据库，此操作不可挽回，请谨慎操作！"))) return false;
    file = DialogHooks().OpenFileName(QStringLiteral("请选择备份文件"), kBeiFenFilter, QString());
    if (file.isEmpty()) return false;
    if (!QFileInfo(file).isFile()) {
        TiShiKuang(QStringLiteral("备份文件不存在！"));
        return false;
    }
    return QueRenShanChu(QStringLiteral("请再次确认，您要将要恢复的账套名为：") + ztName);
}

// This program's attachments to the server set `site` (its connection and its change feed).
QList<qint64> OwnAttachments(const TFbSite& site)
{
    QList<qint64> own;
    if (!Dm1) return own;
    const QString where = site.ConnectString();
    if (Dm1->SqlCon1().IsOpen() && Dm1->SqlCon1().Site().ConnectString() == where) {
        QVector<QVector<QVariant>> rows;
        if (Dm1->SqlCon1().Exec(QStringLiteral("select current_connection from rdb$database"), nullptr, &rows))
            own << rows.value(0).value(0).toLongLong();
    }
    if (Dm1->ChangeFeed() && Dm1->ChangeFeed()->Site().ConnectString() == where) own << Dm1->ChangeFeed()->AttachmentId();
    return own;
}

// A server set cannot be restored beside and swapped in: the server's database is backed up to
// this computer first and put back from there when the restore fails. Refused while other
// computers work on it.
bool HuiFuFuWuQi(const QString& ztName, const QString& dirName, const TFbSite& site)
{
    QString file;
    if (!AskBackupFile(ztName, file)) return false;
    const TFbServiceJob::TBusy busy;   // no closing the program from here on
    const QString folder = AppInfo.DataPath + dirName;
    QDir().mkpath(folder);
    const QString safety = TFbServiceJob::SafetyFile(folder);
    const QList<qint64> own = OwnAttachments(site);
    bool closed = false;
    TFbServiceJob::TServerRestore result;
    QString error;
    {
        TBusyBanner busy(QStringLiteral("正在恢复账套数据，请稍候……"));
        TFbServiceJob job;
        busy.Follow(job);
        result = job.RestoreServerSet(file, site, safety, own, [&] {
            if (own.isEmpty() || !Dm1) return;
            Dm1->CloseDm();
            closed = true;
        });
        error = job.Error();
    }
    using R = TFbServiceJob::TServerRestore;
    if (result == R::Restored) {
        HuiFuMuBan(file, dirName);
        return true;
    }
    if (closed) ReopenZtDb();
    if (result == R::OthersAttached) {
        TiShiKuang(QStringLiteral("其他电脑正在使用此账套，请先让其他电脑退出本软件，再恢复账套数据。"));
        return false;
    }
    JiShiBai(error, kErrHuiFu);
    if (result == R::Lost)
        TiShiKuang(QStringLiteral("恢复失败后，原来的账套数据也没能还原！恢复前的备份保存在：\r\n") + safety +
                   QStringLiteral("\r\n请用这个备份文件再恢复一次。"));
    return false;
}

// The templates of a database: number, kind, name and template of each, in number order.
QVector<QVector<QVariant>> TemplateRows(TFbConnection& db)
{
    QVector<QVector<QVariant>> rows;
    if (!db.Exec(QStringLiteral("select bh, mblx, mbm, mb from dymb order by bh"), nullptr, &rows)) rows.clear();
    return rows;
}

// After the data came back: the templates beside the backup file replace this computer's when
// the operator agrees (asked only when they differ). A failure here leaves the templates as
// they were and is logged; the data's restore stands.
void HuiFuMuBan(const QString& file, const QString& dirName)
{
    const QString templates = FbServices::TemplateBackupPath(file);
    if (!QFileInfo::exists(templates)) return;
    const QString dymb = ZtDyMbPath(dirName);
    const QString tmpPath = FbServices::RestoreBesidePath(dymb);
    TFileRemover removeTmp(tmpPath);
    QFile::remove(tmpPath);
    QString error;
    {
        TFbServiceJob job;
        if (!job.Restore(templates, tmpPath, true)) {
            XieCuoWuRiZhi(job.Error(), AppInfo.LogFile, kErrHuiFu);
            return;
        }
    }
    bool same = false;
    {
        TFbConnection restored, current;
        if (restored.Open(tmpPath) && QFileInfo::exists(dymb) && current.Open(dymb))
            same = TemplateRows(restored) == TemplateRows(current);
    }
    if (same) return;
    if (QFileInfo::exists(dymb) &&
        !QueRenShanChu(QStringLiteral("备份中的打印模板与当前的不同，要用备份中的模板替换吗？")))
        return;
    if (Dm1 && Dm1->SqlConXiangGuanSeZhi().IsOpen() && SameFile(Dm1->SqlConXiangGuanSeZhi().Path(), dymb))
        Dm1->SqlConXiangGuanSeZhi().Close();
    if (!FbServices::ReplaceWithRestored(tmpPath, dymb, error)) XieCuoWuRiZhi(error, AppInfo.LogFile, kErrHuiFu);
}

} // namespace

bool HuiFuSuJuKu(const QString& ztName, const QString& dirName)
{
    return HuiFuSuJuKu(ztName, dirName, TFbSite(ZtDbPath(dirName)));
}

bool HuiFuSuJuKu(const QString& ztName, const QString& dirName, const TFbSite& site)
{
    if (site.IsServer()) return HuiFuFuWuQi(ztName, dirName, site);
    QString file;
    if (!AskBackupFile(ztName, file)) return false;
    const TFbServiceJob::TBusy busy;   // no closing the program from here on

    // Restore beside the database first; data.mdb is replaced only by a complete restore. The set
    // is the restore's from here to the swap: no program opens it meanwhile (the file itself is
    // left alone until then).
    const QString dbPath = site.Path;
    TLocalRestoreHold hold(dbPath);
    switch (hold.Take(false)) {
    case TLocalRestoreHold::TState::Held:
        break;
    case TLocalRestoreHold::TState::Restoring:
        TiShiKuang(QStringLiteral("账套正在恢复数据，请等待完成后再操作。"));
        return false;
    case TLocalRestoreHold::TState::InUse:
        TiShiKuang(QStringLiteral("账套正在被其他程序使用，请先关闭它再恢复。"));
        return false;
    case TLocalRestoreHold::TState::Failed:
        JiShiBai(hold.Error(), kErrHuiFu);
        return false;
    }
    const QString tmpPath = FbServices::RestoreBesidePath(dbPath);
    TFileRemover removeTmp(tmpPath);
    QFile::remove(tmpPath);

    QString error;
    bool ok;
    {
        TBusyBanner busy(QStringLiteral("正在恢复账套数据，请稍候……"));
        TFbServiceJob job;
        busy.Follow(job);
        ok = job.Restore(file, tmpPath, true);
        error = job.Error();
    }
    if (ok) {
        if (Dm1 && Dm1->SqlCon1().IsOpen() && SameFile(Dm1->SqlCon1().Path(), dbPath)) Dm1->SqlCon1().Close();
        ok = hold.Swap(tmpPath, error);
    }
    if (!ok) {
        JiShiBai(error, kErrHuiFu);
        return false;
    }
    HuiFuMuBan(file, dirName);
    return true;
}

void Ztbf()
{
    if (!HasRight(6)) return;
    if (BeiFen(ZtDataSite(), ZtInfo.DirName))
        TiShiKuang(QStringLiteral("账套数据备份成功！"));
    else
        TiShiKuang(ShiBaiTiShi(QStringLiteral("账套数据备份失败！")));
}

void ZtHf()
{
    if (!HasRight(7)) return;
    bool ok = false;
    try {
        ok = HuiFuSuJuKu(ZtInfo.Name, ZtInfo.DirName, ZtDataSite());
    } catch (...) {
        ReopenZtDb();
        throw;
    }
    if (ok) {
        TiShiKuang(QStringLiteral("账套数据恢复成功！软件将自动关闭，请重新启动本软件！"));
        QueRenGuanBi = false;
        if (FrmZuCuangKou) FrmZuCuangKou->CloseWithoutAsking();
    } else {
        TiShiKuang(ShiBaiTiShi(QStringLiteral("账套数据恢复失败！")));
        ReopenZtDb();
    }
}

void RegisterBackupActions()
{
    FormRegistry::RegisterAction(QStringLiteral("N18Click"), [] { SafeCall(kErrBeiFen, [] { Ztbf(); }); });
    FormRegistry::RegisterAction(QStringLiteral("N19Click"), [] { SafeCall(kErrHuiFu, [] { ZtHf(); }); });
}
