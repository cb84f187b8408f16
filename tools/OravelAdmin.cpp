// oravel-admin: administration of the account sets from the command line, without a display —
// list, back up (with a date in the name, keeping the newest N), verify a backup, restore, check
// and create. Meant for scripts and nightly jobs; see --help for the exit codes.
#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbServiceJob.h"
#include "data/FbServices.h"
#include "data/LedgerCheck.h"
#include "data/RestoreLock.h"
#include "data/TemplateDb.h"
#include "data/ZangTaoLieBiao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

enum TExit { kOk = 0, kUsage = 1, kFindings = 2, kFailed = 3 };

QTextStream& Out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& Err()
{
    static QTextStream s(stderr);
    return s;
}

const char* const kHelp = R"(用法：oravel-admin [--app 程序目录] 命令 [参数]

命令：
  list                                  列出全部账套（名称、文件夹、建立时间、备注）
  backup <账套名|--all> <目录> [--keep N]
                                        备份账套到本机目录（服务器上的账套也一样），
                                        文件名为 <文件夹>_<年月日_时分秒_毫秒>.VoBak；
                                        给出 --keep N 时每个账套只保留最新的 N 个备份；
                                        备份完整后才改成这个名字，只有文件主人能读；
                                        本机的打印模板备份在旁边的 <同名>.dymb.VoBak
  verify <备份文件>                     把备份恢复到临时文件以验证它完整可用（旁边的打印模板备份也验证）
  restore <备份文件> <账套名> [--templates]
                                        用备份恢复账套（先恢复到临时文件，完整后才替换）；
                                        给出 --templates 时也用旁边的 <备份>.dymb.VoBak 替换本机的打印模板，
                                        否则保留本机现有的模板；
                                        账套正被程序使用时拒绝。服务器上的账套：有其他电脑
                                        连着时拒绝；先把服务器上的数据备份到本机账套文件夹，
                                        恢复失败时用它还原（还原也失败时保留并告知该文件）；
                                        恢复期间程序进不了这个账套，服务器上的数据库暂时关闭
  check <账套名>                        检查数据库文件和账目（库存、往来余额、已结金额）
  create <账套名> <文件夹> [备注]       用账套模板建立新账套（文件夹名只能由字母和数字组成，
                                        建在数据目录的 data/ 下）
  --help                                显示本说明

程序目录默认为 oravel-admin 所在的目录（其中有账套模板 defzt/）。数据目录（data/ 和 set/）
在程序目录可写时就是程序目录，否则是用户的 ~/.local/share/oravel（$XDG_DATA_HOME/oravel）。
单机版的程序运行时独占它打开的账套文件，所以请在程序关闭时运行本命令（例如夜间）。

退出码：
  0  成功；check 没有发现问题
  1  用法错误（命令或参数不对，账套不存在）
  2  check 发现了问题；verify 的备份不能用
  3  操作失败（备份、恢复、建立失败，账套列表或数据库打不开）

每天凌晨 2:30 备份全部账套并保留 14 份的 crontab 行：
  30 2 * * * oravel-admin backup --all /var/backups/oravel --keep 14 >> /var/log/oravel-admin.log 2>&1
)";

// Nothing may wait for an answer here: every question is answered No and told on stderr.
class TNoDialogs : public TDialogHooks {
public:
    void ShowInfo(const QString&, const QString& text) override { Err() << text << Qt::endl; }
    bool AskYesNo(const QString&, const QString& text) override
    {
        Err() << text << QStringLiteral("（命令行下按“否”处理）") << Qt::endl;
        return false;
    }
    bool AskYesNoDefaultNo(const QString& c, const QString& text) override { return AskYesNo(c, text); }
    void ShowError(const QString&, const QString& text) override { Err() << text << Qt::endl; }
    bool AskText(const QString&, const QString&, QString&, QChar, int) override { return false; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

const QString kInUse = QStringLiteral("程序正在运行，它打开的文件被占用；请在程序关闭时运行（例如夜间）。");

bool OpenMain(TFbConnection& db)
{
    const QString path = AppInfo.DataPath + QStringLiteral("main.mdb");
    QString upgrade;
    // the user's data folder of an installed program starts empty: the list is made as the
    // program makes it on its first start
    if (!QFileInfo::exists(path) && !QFileInfo::exists(AppInfo.DataPath)) {
        QString error;
        QDir().mkpath(AppInfo.SetPath);
        if (!EnsureTemplateDbs(AppInfo.AppPath, error, nullptr, AppInfo.DataPath)) {
            Err() << QStringLiteral("建立账套列表失败：") << error << Qt::endl;
            return false;
        }
    }
    if (QFileInfo::exists(path) && db.Open(path)) {
        if (ZangTaoLieBiao::ShengJi(db, upgrade)) return true;   // a list of an older program
        Err() << QStringLiteral("账套列表无法升级：") << upgrade << Qt::endl;
        return false;
    }
    if (db.LastDbError().Kind == TDbErrorKind::InUse)
        Err() << kInUse << Qt::endl;
    else
        Err() << QStringLiteral("打不开账套列表 ") << path << QStringLiteral("：") << db.LastError() << Qt::endl;
    return false;
}

bool Sets(QVector<TZangTao>& sets)
{
    TFbConnection db;
    QString error;
    if (!OpenMain(db)) return false;
    if (ZangTaoLieBiao::LieChu(db, sets, error)) return true;
    Err() << QStringLiteral("读取账套列表失败：") << error << Qt::endl;
    return false;
}

// The account set called `name`; false (after saying so) when there is none.
bool Find(const QVector<TZangTao>& sets, const QString& name, TZangTao& set)
{
    for (const TZangTao& z : sets)
        if (z.Name.compare(name, Qt::CaseInsensitive) == 0) {
            set = z;
            return true;
        }
    Err() << QStringLiteral("没有名为“") << name << QStringLiteral("”的账套。") << Qt::endl;
    return false;
}

int List()
{
    QVector<TZangTao> sets;
    if (!Sets(sets)) return kFailed;
    for (const TZangTao& z : sets)
        Out() << z.Name << '\t' << z.Folder << '\t' << z.Created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
              << z.Remark << Qt::endl;
    return kOk;
}

// The backups of `folder` made by this command: exactly <folder>_<yyyyMMdd_HHmmss_zzz>.VoBak (and
// with ".part" while one is being written), never those of a set whose folder only begins alike.
QRegularExpression BackupName(const QString& folder, bool part)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(folder) +
                              QStringLiteral("_\\d{8}_\\d{6}_\\d{3}") + (part ? QStringLiteral("(\\.dymb)?") : QString()) +
                              QStringLiteral("\\.VoBak") +
                              (part ? QRegularExpression::escape(FbServices::BackupPartPath(QString())) : QString()) +
                              QStringLiteral("$"));
}

QStringList BackupsOf(const QDir& dir, const QString& folder, bool part)
{
    const QRegularExpression name = BackupName(folder, part);
    QStringList files = dir.entryList(QDir::Files, QDir::Name | QDir::Reversed);
    files.erase(std::remove_if(files.begin(), files.end(), [&](const QString& f) { return !name.match(f).hasMatch(); }),
                files.end());
    return files;
}

// Removes what a backup of `folder` killed half-way left behind: never a backup, never counted.
void RemoveUnfinished(const QDir& dir, const QString& folder)
{
    for (const QString& f : BackupsOf(dir, folder, true))
        if (QFile::remove(dir.filePath(f))) Out() << QStringLiteral("删除未完成的备份 ") << dir.filePath(f) << Qt::endl;
}

// Removes the oldest backups of `folder` in `dir` beyond the newest `keep` (each with its
// templates' file).
void Prune(const QDir& dir, const QString& folder, int keep)
{
    const QStringList files = BackupsOf(dir, folder, false);
    for (int i = keep; i < files.size(); ++i) {
        const QString file = dir.filePath(files.at(i));
        const QString templates = FbServices::TemplateBackupPath(file);
        if (QFileInfo::exists(templates) && !QFile::remove(templates))
            Err() << QStringLiteral("删不掉旧备份 ") << templates << Qt::endl;
        if (QFile::remove(file))
            Out() << QStringLiteral("删除旧备份 ") << file << Qt::endl;
        else
            Err() << QStringLiteral("删不掉旧备份 ") << file << Qt::endl;
    }
}

// The set's print templates on this computer (a server set's too).
QString DyMbOf(const TZangTao& z)
{
    return QFileInfo(ZangTaoLieBiao::ShuJuKu(z.Folder)).absolutePath() + QStringLiteral("/dymb.mdb");
}

// After the data came back from `file`: the templates beside it replace the set's only when
// `replace` (--templates); otherwise they are kept and this is said.
bool RestoreTemplates(const QString& file, const TZangTao& z, bool replace)
{
    const QString templates = FbServices::TemplateBackupPath(file);
    if (!QFileInfo::exists(templates)) return true;
    if (!replace) {
        Out() << QStringLiteral("备份中的打印模板没有恢复，保留本机现有的模板（要一起恢复请加 --templates）。") << Qt::endl;
        return true;
    }
    const QString dymb = DyMbOf(z);
    const QString tmp = FbServices::RestoreBesidePath(dymb);
    QFile::remove(tmp);
    QString error;
    if (!FbServices::Restore(templates, tmp, true, error) || !FbServices::ReplaceWithRestored(tmp, dymb, error)) {
        QFile::remove(tmp);
        Err() << QStringLiteral("打印模板恢复失败，保留本机现有的模板：") << error << Qt::endl;
        return false;
    }
    Out() << QStringLiteral("已用 ") << templates << QStringLiteral(" 恢复打印模板") << Qt::endl;
    return true;
}

int Backup(const QStringList& args)
{
    if (args.size() < 2) return kUsage;
    int keep = 0;
    const int k = args.indexOf(QStringLiteral("--keep"));
    if (k >= 0) {
        bool ok = false;
        keep = args.value(k + 1).toInt(&ok);
        if (!ok || keep < 1) {
            Err() << QStringLiteral("--keep 后面要写一个正整数。") << Qt::endl;
            return kUsage;
        }
    }
    QVector<TZangTao> sets;
    if (!Sets(sets)) return kFailed;
    QVector<TZangTao> chosen;
    if (args.at(0) == QLatin1String("--all")) {
        chosen = sets;
    } else {
        TZangTao z;
        if (!Find(sets, args.at(0), z)) return kUsage;
        chosen << z;
    }
    QDir dir(args.at(1));
    if (!QDir().mkpath(dir.absolutePath())) {
        Err() << QStringLiteral("建不了备份目录 ") << dir.absolutePath() << Qt::endl;
        return kFailed;
    }
    int result = kOk;
    for (const TZangTao& z : std::as_const(chosen)) {
        const QString file =
            dir.filePath(z.Folder + u'_' + TClock::Now().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) + QStringLiteral(".VoBak"));
        QString error;
        RemoveUnfinished(dir, z.Folder);
        // written under a temporary name, named so only when complete
        // the print templates beside it (this computer's dymb.mdb)
        const QString templates = FbServices::TemplateBackupPath(file);
        const QString dymb = DyMbOf(z);
        bool ok = FbServices::BackupHere(z.Server, file, error);
        if (ok && QFileInfo::exists(dymb) && !FbServices::BackupHere(TFbSite(dymb), templates, error)) {
            QFile::remove(file);
            ok = false;
        }
        if (ok) {
            Out() << QStringLiteral("已备份 ") << z.Name << QStringLiteral(" → ") << file << Qt::endl;
            if (keep > 0) Prune(dir, z.Folder, keep);
        } else {
            Err() << QStringLiteral("备份 ") << z.Name << QStringLiteral(" 失败：") << error << Qt::endl;
            result = kFailed;
        }
    }
    return result;
}

int Verify(const QStringList& args)
{
    if (args.size() != 1) return kUsage;
    if (!QFileInfo(args.at(0)).isFile()) {
        Err() << QStringLiteral("备份文件不存在：") << args.at(0) << Qt::endl;
        return kUsage;
    }
    QTemporaryDir scratch;
    QString error;
    if (!scratch.isValid() || !FbServices::Restore(args.at(0), scratch.filePath(QStringLiteral("verify.fdb")), true, error)) {
        Err() << QStringLiteral("备份不能用：") << error << Qt::endl;
        return kFindings;
    }
    const QString templates = FbServices::TemplateBackupPath(args.at(0));
    if (QFileInfo::exists(templates) &&
        !FbServices::Restore(templates, scratch.filePath(QStringLiteral("verify-dymb.fdb")), true, error)) {
        Err() << QStringLiteral("打印模板的备份不能用：") << templates << QStringLiteral("：") << error << Qt::endl;
        return kFindings;
    }
    Out() << QStringLiteral("备份完好：") << args.at(0) << Qt::endl;
    return kOk;
}

// A server set: restored on its server, put back from a backup made just before when that failed.
int RestoreOnServer(const QString& file, const TZangTao& z, const QString& folder, bool templates)
{
    if (!QFileInfo(file).isFile()) {
        Err() << QStringLiteral("备份文件不存在：") << file << Qt::endl;
        return kUsage;
    }
    QDir().mkpath(folder);
    const QString safety = TFbServiceJob::SafetyFile(folder);
    TFbServiceJob job;
    using R = TFbServiceJob::TServerRestore;
    switch (job.RestoreServerSet(file, z.Server, safety, {}, {})) {
    case R::Restored:
        Out() << QStringLiteral("已用 ") << file << QStringLiteral(" 恢复账套 ") << z.Name << Qt::endl;
        return RestoreTemplates(file, z, templates) ? kOk : kFailed;
    case R::OthersAttached:
        Err() << QStringLiteral("账套“") << z.Name << QStringLiteral("”正被其他电脑使用，请先让它们退出程序再恢复。") << Qt::endl;
        return kFailed;
    case R::NotRestored:
        Err() << QStringLiteral("恢复失败，账套保持恢复前的样子：") << job.Error() << Qt::endl;
        return kFailed;
    case R::Lost:
        break;
    }
    Err() << QStringLiteral("恢复失败，原来的账套数据也没能还原！恢复前的备份保存在：") << safety << Qt::endl
          << job.Error() << Qt::endl;
    return kFailed;
}

int Restore(QStringList args)
{
    const bool templates = args.removeAll(QStringLiteral("--templates")) > 0;
    if (args.size() != 2) return kUsage;
    QVector<TZangTao> sets;
    if (!Sets(sets)) return kFailed;
    TZangTao z;
    if (!Find(sets, args.at(1), z)) return kUsage;
    const QString db = ZangTaoLieBiao::ShuJuKu(z.Folder);
    if (z.OnServer()) return RestoreOnServer(args.at(0), z, QFileInfo(db).absolutePath(), templates);
    QDir().mkpath(QFileInfo(db).absolutePath());
    // the set is this restore's from the check to the swap: the program does not open it meanwhile
    TLocalRestoreHold hold(db);
    switch (hold.Take()) {
    case TLocalRestoreHold::TState::Held:
        break;
    case TLocalRestoreHold::TState::Restoring:
        Err() << QStringLiteral("账套“") << z.Name << QStringLiteral("”正在恢复数据，请等它完成。") << Qt::endl;
        return kFailed;
    case TLocalRestoreHold::TState::InUse:
        // the program holds the file of the set it works on: never pull it away underneath
        Err() << QStringLiteral("账套“") << z.Name << QStringLiteral("”正在被使用，请先退出程序再恢复。") << Qt::endl;
        return kFailed;
    case TLocalRestoreHold::TState::Failed:
        Err() << QStringLiteral("恢复失败，账套没有改动：") << hold.Error() << Qt::endl;
        return kFailed;
    }
    const QString tmp = FbServices::RestoreBesidePath(db);
    QFile::remove(tmp);
    QString error;
    if (!FbServices::Restore(args.at(0), tmp, true, error)) {
        QFile::remove(tmp);
        Err() << QStringLiteral("恢复失败，账套没有改动：") << error << Qt::endl;
        return kFailed;
    }
    if (!hold.Swap(tmp, error)) {
        Err() << error << Qt::endl;
        QFile::remove(tmp);
        return kFailed;
    }
    Out() << QStringLiteral("已用 ") << args.at(0) << QStringLiteral(" 恢复账套 ") << z.Name << Qt::endl;
    return RestoreTemplates(args.at(0), z, templates) ? kOk : kFailed;
}

int Check(const QStringList& args)
{
    if (args.size() != 1) return kUsage;
    QVector<TZangTao> sets;
    if (!Sets(sets)) return kFailed;
    TZangTao z;
    if (!Find(sets, args.at(0), z)) return kUsage;
    int findings = 0;
    QStringList damage;
    QString error;
    // a server set is checked by its server's service manager
    if (!FbServices::Validate(z.Server, damage, error)) {
        Err() << QStringLiteral("数据库文件检查未能进行：") << error << Qt::endl;
        return kFindings;
    }
    for (const QString& line : std::as_const(damage)) {
        Out() << QStringLiteral("数据库文件\t") << line << Qt::endl;
        ++findings;
    }
    TFbConnection con;
    if (!con.Open(z.Server)) {
        Err() << QStringLiteral("打不开账套数据库：") << con.LastError() << Qt::endl;
        return kFindings;
    }
    const TLedgerReport report = CheckLedger(con);
    for (const TLedgerProblem& p : report.Problems) {
        Out() << p.What << '\t' << (p.Object.isEmpty() ? p.Key : p.Object) << '\t' << p.Text << Qt::endl;
        ++findings;
    }
    if (report.Failed) {
        Err() << QStringLiteral("账目检查未完成：") << report.Error << Qt::endl;
        return kFindings;
    }
    if (findings == 0) {
        Out() << QStringLiteral("账套“") << z.Name << QStringLiteral("”检查完毕，没有发现问题。") << Qt::endl;
        return kOk;
    }
    Out() << QStringLiteral("账套“") << z.Name << QStringLiteral("”发现 ") << findings << QStringLiteral(" 处问题。") << Qt::endl;
    return kFindings;
}

int Create(const QStringList& args)
{
    if (args.size() < 2 || args.size() > 3) return kUsage;
    // the account-set window's rules: a name, a folder of letters and digits (always below data/)
    const QString name = args.at(0).trimmed();
    const QString folder = args.at(1).trimmed().toLower();
    QString error;
    if (!ZangTaoLieBiao::YanZhengXinZangTao(name, folder, error)) {
        Err() << error << Qt::endl;
        return kUsage;
    }
    TFbConnection db;
    if (!OpenMain(db)) return kFailed;
    ZangTaoLieBiao::TCreateFailure failure = ZangTaoLieBiao::TCreateFailure::None;
    if (!ZangTaoLieBiao::ChuangJian(db, name, folder, args.value(2).trimmed(), error, &failure)) {
        Err() << error << Qt::endl;
        // a name or folder already taken is the caller's to change, like a wrong argument
        return failure == ZangTaoLieBiao::TCreateFailure::Failed ? kFailed : kUsage;
    }
    Out() << QStringLiteral("已建立账套 ") << name << Qt::endl;
    return kOk;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString appDir = QCoreApplication::applicationDirPath();
    const int a = args.indexOf(QStringLiteral("--app"));
    if (a >= 0) {
        appDir = args.value(a + 1);
        args.remove(a, qMin(2, int(args.size()) - a));
    }
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        Out() << QString::fromUtf8(kHelp);
        return args.isEmpty() ? kUsage : kOk;
    }
    SetAppInfo(appDir);
    TNoDialogs noDialogs;
    SetDialogHooks(&noDialogs);
    const QString command = args.takeFirst();
    int result = kUsage;
    if (command == QLatin1String("list"))
        result = List();
    else if (command == QLatin1String("backup"))
        result = Backup(args);
    else if (command == QLatin1String("verify"))
        result = Verify(args);
    else if (command == QLatin1String("restore"))
        result = Restore(args);
    else if (command == QLatin1String("check"))
        result = Check(args);
    else if (command == QLatin1String("create"))
        result = Create(args);
    else
        Err() << QStringLiteral("不认识的命令：") << command << QStringLiteral("（oravel-admin --help 查看用法）") << Qt::endl;
    if (result == kUsage && command != QLatin1String("list"))
        Err() << QStringLiteral("用法见 oravel-admin --help") << Qt::endl;
    SetDialogHooks(nullptr);
    Out().flush();
    Err().flush();
    std::fflush(nullptr);
    // Every attachment and service is closed by now. The embedded engine's own threads may still
    // be winding down, and tearing the process down normally can race with them (a crash after the
    // work was done); leave at once instead.
    std::_Exit(result);
}
