/*
 * Builds a fresh, logged-in account set for each test. The template folder is copied, and on the
 * server path data.mdb is moved to the private Firebird server, then a data module is created and
 * the default operator logs in. Exec, Scalar and Rows run SQL straight on the module's connection
 * for set-up and checks. DeliverNotifications drains the queued commands by driving the data
 * module's timer handler.
 */
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "data/FbConnection.h"
#include "data/HintIndexes.h"
#include "data/SuJuMuKuai.h"
#include "TestFbServer.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>

void DeliverNotifications()
{
    while (Dm1->CmdList().CmdCount() > 0) Dm1->tmr1Timer();
}

QString TTestAccountSet::DefztPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/defzt");
}

TTestAccountSet::TTestAccountSet(const QString& dirName, TWhere where)
    : fOnServer(where == TWhere::Server || OnServer())
{
    SetZtInfo(QStringLiteral("测试账套"), dirName);
    if (!FuZhiWenJianJia(DefztPath(), ZtInfo.Path)) {
        qWarning("cannot copy the template account set from %s", qPrintable(DefztPath()));
        // If the copy fails, fValid stays false and no data module is made.
        return;
    }
    if (fOnServer) {
        if (!TestFbServer::Available()) {
            std::fprintf(stderr, "SKIP: no test server: %s\n", qPrintable(TestFbServer::Reason()));
            // std::_Exit ends the process at once without running destructors or exit handlers.
            // The exit code tells the test runner the test was skipped.
            std::_Exit(kSkipExitCode);
        }
        // the database moves to the server's disk; nothing local is left to open by mistake
        const QString local = ZtInfo.Path + QStringLiteral("data.mdb");
        const QString remote = TestFbServer::NewDatabasePath(dirName);
        // The local file is removed after the copy, so only the server's copy can be opened.
        if (!QFile::copy(local, remote) || !QFile::remove(local)) {
            qWarning("cannot put the account set on the test server");
            return;
        }
        SetZtSite(TestFbServer::Site(remote));
    }
    fDm = std::make_unique<TDm1>();
    QString message;
    // The password passed is the MD5 text of an empty string.
    fValid = fDm->dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message);
    if (!fValid) qWarning("login failed: %s", qPrintable(message));
    // on a server the attachment must really come over the network
    if (fValid && fOnServer &&
        Scalar(QStringLiteral("select mon$remote_protocol from mon$attachments where mon$attachment_id = "
                              "current_connection")).toString().trimmed().isEmpty()) {
        qWarning("the account set is not attached through the server");
        // An empty remote protocol means the attachment did not come through the network, so the
        // set is marked invalid.
        fValid = false;
    }
}

bool TTestAccountSet::OnServer()
{
    return qEnvironmentVariable("ORAVEL_TEST_SERVER") == QLatin1String("1");
}

TTestAccountSet::~TTestAccountSet()
{
    // The data module and its connection go first, in the destructor body, before the temporary
    // folder (fApp) is removed.
    fDm.reset();
}

TFbConnection& TTestAccountSet::Db()
{
    return fDm->SqlCon1();
}

bool TTestAccountSet::Exec(const QString& sql, QString* error)
{
    const bool ok = Db().Exec(sql);
    // a write behind the notifications: the hints in memory are made again
    if (ok && fDm->Hints()) fDm->Hints()->Invalidate(sql);
    // With an error pointer the failure is only reported through it; without one it is logged as a
    // warning.
    if (!ok && error) *error = Db().LastError();
    if (!ok && !error) qWarning("%s: %s", qPrintable(sql), qPrintable(Db().LastError()));
    return ok;
}

QVariant TTestAccountSet::Scalar(const QString& sql)
{
    const QList<QVariantList> rows = Rows(sql);
    // Gives the first column of the first row. A null QVariant means there were no rows or the
    // query failed.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

QList<QVariantList> TTestAccountSet::Rows(const QString& sql)
{
    QVector<TFieldDef> fields;
    QVector<QVector<QVariant>> rows;
    QList<QVariantList> out;
    if (!Db().Exec(sql, &fields, &rows)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(Db().LastError()));
        return out;
    }
    // Each row's vector is copied into a QVariantList. A failed query gives an empty list after a
    // warning.
    for (const auto& r : rows) out << QVariantList(r.begin(), r.end());
    return out;
}
