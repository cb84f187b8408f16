// The Firebird layer: failures told apart by their error codes, parameters of every kind
// (long texts and blobs included), writes sent in packs, what a transaction sees of another's
// commits, and an account set (or the account-set list) held by another program.
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "TestFbServer.h"

#include "app/ZangTaoXuanZe.h"
#include "core/AppInfo.h"
#include "core/CommandList.h"
#include "core/Fixed.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"
#include "data/TemplateDb.h"

#include <QProcess>
#include <QtTest>

// Each test gets a new account set with fixed tables and rows. Its connection and data module are
// used directly. Data-driven rows run the same checks on an embedded file and, where the test
// server is available, on a server.
class TstFbConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void errorKinds_data();
    void errorKinds();
    void parametersRoundTrip();
    void packedWrites_data();
    void packedWrites();
    void isolation_data();
    void isolation();
    void accountSetHeldByAnotherProgram_data();
    void accountSetHeldByAnotherProgram();
    void preparedOncePerAttachment();
    void literalInsertsStoreWhatTheyRead_data();
    void literalInsertsStoreWhatTheyRead();
    void preparedNotReusedAfterLoss();

private:
    void MakeTables();
    // Created in init and released in cleanup. Server rows replace it with an account set on the
    // test server.
    std::unique_ptr<TTestAccountSet> fZt;
    // Collects the texts of dialogs shown during a test; accountSetHeldByAnotherProgram compares
    // them.
    std::unique_ptr<TDialogRecorder> fRec;
};

void TstFbConnection::init()
{
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    // A failed QVERIFY in init fails the test function, so no test runs on an unusable account
    // set.
    QVERIFY(fZt->IsValid());
    MakeTables();
}

// These rows are what the error and write cases collide with. t_parent has a primary key and a
// unique index on name, and t_child has a named foreign key. Each table holds one row, parent 'A'
// named 'a' and child 1 under 'A'. spfl is not created here, so it must already exist in the
// account set. Its '01' row is what "same name among siblings" duplicates.
void TstFbConnection::MakeTables()
{
    QVERIFY(fZt->Exec("create table t_parent (id varchar(10) not null primary key, name varchar(20))"));
    QVERIFY(fZt->Exec("create table t_child (id integer not null primary key, pid varchar(10), "
                      "constraint fk_t_child_parent foreign key (pid) references t_parent(id))"));
    QVERIFY(fZt->Exec("create unique index ux_t_parent_name on t_parent(name)"));
    QVERIFY(fZt->Exec("insert into t_parent values ('A', 'a')"));
    QVERIFY(fZt->Exec("insert into t_child values (1, 'A')"));
    QVERIFY(fZt->Exec("insert into spfl(lbbh, lbmc, cc) values ('01', '饮料', 1)"));
}

void TstFbConnection::cleanup()
{
    fZt.reset();
    fRec.reset();
}

// name is a prefix of the constraint or exception name the error must carry; an empty name means
// it must carry none. unique and foreign are what TExcResult reports. A database exception can
// count as a unique key, as E_FL_UNIQUE does, or as neither, as CTRLMEMBERCANNOTDELETE does.
void TstFbConnection::errorKinds_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unique");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("primary key") << "insert into t_parent values ('A', 'b')" << int(TDbErrorKind::UniqueKey) << "INTEG_"
                                 << true << false;
    QTest::newRow("unique index") << "insert into t_parent values ('B', 'a')" << int(TDbErrorKind::UniqueKey)
                                  << "UX_T_PARENT_NAME" << true << false;
    QTest::newRow("row in use") << "delete from t_parent" << int(TDbErrorKind::ForeignKey) << "FK_T_CHILD_PARENT" << false
                                << true;
    QTest::newRow("no such parent") << "insert into t_child values (2, 'Z')" << int(TDbErrorKind::ForeignKey)
                                    << "FK_T_CHILD_PARENT" << false << true;
    QTest::newRow("same name among siblings") << "insert into spfl(lbbh, lbmc, cc) values ('02', '饮料', 1)"
                                              << int(TDbErrorKind::Exception) << "E_FL_UNIQUE" << true << false;
    QTest::newRow("operator cannot go") << "delete from ygzl where kdl = 1" << int(TDbErrorKind::Exception)
                                        << "CTRLMEMBERCANNOTDELETE" << false << false;
    // the message text mentions a unique key, the codes say it is no key at all
    QTest::newRow("text is not the code") << "select 'violation of PRIMARY or UNIQUE KEY' from no_such_table"
                                          << int(TDbErrorKind::Other) << "" << false << false;
}

// Each statement is run twice: first on the bare connection, where LastDbError is checked, then
// through the data module, where the error travels back in the returned TExcResult.
void TstFbConnection::errorKinds()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, unique);
    QFETCH(bool, foreign);

    TFbConnection& db = fZt->Db();
    QVERIFY(!db.Exec(sql));
    QCOMPARE(int(db.LastDbError().Kind), kind);
    QVERIFY2(name.isEmpty() ? db.LastDbError().Name.isEmpty() : db.LastDbError().Name.startsWith(name),
             qPrintable(db.LastDbError().Name));
    QVERIFY(!db.LastDbError().Codes.isEmpty());

    // the same inside the data module's transaction, handed to the window as a value
    QString message;
    TCommandInfo cmd;
    const TExcResult r = fZt->Dm().dmExcSql({sql}, 0, message, cmd, 2);
    QVERIFY(!r);
    QCOMPARE(r.Kind, TExcResult::Failed);
    QCOMPARE(r.IsUniqueKey(), unique);
    QCOMPARE(r.IsForeignKey(), foreign);
    QCOMPARE(int(r.Error.Kind), kind);

    // a success clears the last error
    QVERIFY(db.Exec("select 1 from rdb$database"));
    QCOMPARE(db.LastDbError().Kind, TDbErrorKind::None);
}

void TstFbConnection::parametersRoundTrip()
{
    TFbConnection& db = fZt->Db();
    QVERIFY(db.Exec("create table t_params (id integer, s varchar(100), memo blob sub_type text, bin blob sub_type binary, "
                    "n numeric(18,4), d date, ts timestamp, o varchar(20) character set octets)"));
    QString longText;
    // The loop stops once the text reaches 40000 characters. Every character here but the digits
    // takes several bytes, so the stored text is far past 32 KB.
    for (int i = 0; longText.size() < 40000; ++i) longText += QStringLiteral("第%1行模板文字；").arg(i);   // > 32 KB, multi-byte
    QByteArray binary(100000, '\0');
    // Because 7 and 256 share no factor, i*7 % 256 is zero only when i is a multiple of 256. That
    // gives 391 zero bytes, at i = 0, 256, …, 99840, across the 100000 bytes.
    for (int i = 0; i < binary.size(); ++i) binary[i] = char(i * 7 % 256);   // several segments, zero bytes inside
    const TFixed amount = *TFixed::Parse(QStringLiteral("-922337203685.4775"));
    const QDateTime stamp(QDate(2012, 4, 28), QTime(23, 59, 58, 123));
    QVERIFY2(db.ExecParams("insert into t_params (id, s, memo, bin, n, d, ts) values (?, ?, ?, ?, ?, ?, ?)",
                           {1, QStringLiteral("它's %1"), longText, binary, QVariant::fromValue(amount), QDate(2012, 2, 29), stamp}),
             qPrintable(db.LastError()));
    // Null QVariants are stored as SQL NULL; row 1 checks this below.
    QVERIFY(db.ExecParams("insert into t_params (id, s, memo) values (?, ?, ?)", {2, QVariant(), QVariant()}));
    // short ones go with the statement, the server makes the blobs
    const QByteArray shortBinary("\0a\xff\0", 4);
    QVERIFY2(db.ExecParams("insert into t_params (id, memo, bin, o) values (?, ?, ?, ?)",
                           {3, QStringLiteral("短备注'"), shortBinary, shortBinary}),
             qPrintable(db.LastError()));
    // Empty values must come back empty but not null, unlike the nulls of id 2.
    QVERIFY(db.ExecParams("insert into t_params (id, memo, bin) values (?, ?, ?)", {4, QString(""), QByteArray("")}));

    QVector<TFieldDef> fields;
    QVector<QVector<QVariant>> rows;
    // Columns come back in select order, s=0 to o=6. Rows are ordered by id, so rows[2] is id 3
    // and rows[3] is id 4.
    QVERIFY(db.Exec("select s, memo, bin, n, d, ts, o from t_params order by id", &fields, &rows));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[2][1].toString(), QStringLiteral("短备注'"));
    QCOMPARE(rows[2][2].toByteArray(), shortBinary);
    // bytes in a plain column come back as they went, zero bytes and all
    QCOMPARE(rows[2][6].metaType().id(), QMetaType::QByteArray);
    QCOMPARE(rows[2][6].toByteArray(), shortBinary);
    QVERIFY(!rows[3][1].isNull() && rows[3][1].toString().isEmpty());
    QCOMPARE(rows[0][0].toString(), QStringLiteral("它's %1"));
    QCOMPARE(rows[0][1].toString(), longText);
    QCOMPARE(rows[0][2].toByteArray(), binary);
    QCOMPARE(rows[0][3].value<TFixed>(), amount);
    QCOMPARE(rows[0][4].toDate(), QDate(2012, 2, 29));
    QCOMPARE(rows[0][5].toDateTime(), stamp);
    QVERIFY(rows[1][0].isNull() && rows[1][1].isNull());

    // a text too long for a plain column fails plainly instead of being cut or wrapped
    QVERIFY(!db.ExecParams("insert into t_params (id, s) values (?, ?)", {5, longText}));
    QVERIFY2(db.LastError().contains(QStringLiteral("过长")), qPrintable(db.LastError()));
    // Two placeholders with one value fail with a fixed message. The count below shows that
    // neither failing insert left a row.
    QVERIFY(!db.ExecParams("insert into t_params (id, s) values (?, ?)", {5}));
    QCOMPARE(db.LastError(), QStringLiteral("参数个数不符"));
    QCOMPARE(fZt->Scalar("select count(*) from t_params").toInt(), 4);
}

void TstFbConnection::packedWrites_data()
{
    QTest::addColumn<QStringList>("sqls");
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<int>("failed");
    // parents is compared with the list of id:name pairs read after the commit, ordered by id.
    // failed is the index of the failing statement, or -1 when all succeed.
    QTest::addColumn<QString>("parents");   // id:name of t_parent afterwards (committed)
    QTest::addColumn<int>("children");
    QTest::addColumn<bool>("server");   // the writes are packed only where a round trip is saved
    // Every case is made twice, embedded and on the server; the server rows get ", server" added
    // to their names.
    for (const bool server : {false, true}) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromUtf8(name) + (server ? QStringLiteral(", server") : QString())));
        };

        row("one pack, in order")
            << QStringList{"insert into t_parent values ('B', 'b')", "update t_parent set name = 'bb' where id = 'B'",
                           "delete from t_child", "insert into t_child values (2, 'B')"}
            << true << -1 << "A:a,B:bb" << 1 << server;
        row("statements that give rows run on their own, in their place")
            << QStringList{"insert into t_parent values ('B', 'b')", "insert into t_parent values ('C', 'c') returning id",
                           "update t_parent set name = 'cc' where id = 'C'", "select id from t_parent",
                           "update t_parent set name = name || '2' where id in ('B', 'C')"}
            << true << -1 << "A:a,B:b2,C:cc2" << 1 << server;
        row("semicolons, a line comment and a quote inside text")
            << QStringList{"insert into t_parent values ('B', 'b;''x');  ", "update t_parent set name = 'x' where id = 'A' -- 改名",
                           "  delete from t_child where id = 1;"}
            << true << -1 << "A:x,B:b;'x" << 0 << server;
        // as one by one: what came before the failing statement stays, nothing after it runs
        row("failure inside a pack")
            << QStringList{"insert into t_parent values ('B', 'b')", "insert into t_parent values ('C', 'c')",
                           "insert into t_parent values ('D', 'a')", "insert into t_parent values ('E', 'e')"}
            << true << 2 << "A:a,B:b,C:c" << 1 << server;
        // Outside a transaction, B is committed on its own. The insert under the missing parent
        // 'Z' fails at index 1, so C never runs.
        row("outside a transaction each commits on its own")
            << QStringList{"insert into t_parent values ('B', 'b')", "insert into t_child values (9, 'Z')",
                           "insert into t_parent values ('C', 'c')"}
            << false << 1 << "A:a,B:b" << 1 << server;
        QStringList many;
        // The loop adds ids 2 to 1501, 1500 inserts; with the existing child that makes 1501.
        for (int i = 2; i < 1502; ++i) many << QStringLiteral("insert into t_child values (%1, 'A')").arg(i);
        row("more than one pack") << many << true << -1 << "A:a" << 1501 << server;
        // Index 3 already inserted id 5, so the copy at 1200 fails. The 1200 earlier rows, ids 2
        // to 1201, plus the original child give 1201.
        many.insert(1200, QStringLiteral("insert into t_child values (5, 'A')"));   // 5 is there already
        row("failure in a later pack") << many << true << 1200 << "A:a" << 1201 << server;
        // inserts naming their columns go as blocks of parameters on a server
        QStringList named;
        for (int i = 2; i < 22; ++i) named << QStringLiteral("insert into t_child(id, pid) values (%1, 'A')").arg(i);
        named.insert(3, QStringLiteral("insert into t_parent(name, id) values ('b', 'B')"));
        row("inserts of plain values") << named << true << -1 << "A:a,B:b" << 21 << server;
        // Below index 3 the child ids are 2 to 4; from index 4 on, each index k held id k+1. The
        // duplicate takes index 12, so ids 2 to 12 stay. Those 11 rows plus the original child
        // give 12.
        named.insert(12, QStringLiteral("insert into t_child(pid, id) values ('A', 9)"));   // 9 is there already
        row("inserts of plain values, failure in the second block") << named << true << 12 << "A:a,B:b" << 12 << server;
    }
}

void TstFbConnection::packedWrites()
{
    QFETCH(QStringList, sqls);
    QFETCH(bool, inTransaction);
    QFETCH(int, failed);
    QFETCH(QString, parents);
    QFETCH(int, children);
    QFETCH(bool, server);
    // Server rows skip when no test server is reachable. Otherwise they rebuild the tables on a
    // new server account set.
    if (server) {
        if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
        fZt = std::make_unique<TTestAccountSet>(QStringLiteral("t3"), TTestAccountSet::TWhere::Server);
        QVERIFY(fZt->IsValid());
        MakeTables();
    }

    TFbConnection& db = fZt->Db();
    if (inTransaction) QVERIFY(db.StartTransaction());
    // Set to a value ExecWrites never reports, so the compare shows it always writes the index, -1
    // included.
    int at = -7;
    QCOMPARE(db.ExecWrites(sqls, &at), failed < 0);
    QCOMPARE(at, failed);
    if (failed >= 0) {
        // Only the row outside a transaction fails on the foreign key; every other failing row
        // repeats a key or unique name.
        QCOMPARE(db.LastDbError().Kind, failed == 1 && !inTransaction ? TDbErrorKind::ForeignKey : TDbErrorKind::UniqueKey);
        QVERIFY(!db.LastError().isEmpty());
    }
    // The commit happens even after a failure, so the expected parents include what ran before the
    // failing statement.
    if (inTransaction) QVERIFY(db.Commit());
    QCOMPARE(fZt->Scalar("select list(id || ':' || name, ',') from (select id, name from t_parent order by id)").toString(),
             parents);
    QCOMPARE(fZt->Scalar("select count(*) from t_child").toInt(), children);
}

void TstFbConnection::isolation_data()
{
    QTest::addColumn<int>("isolation");
    QTest::addColumn<bool>("updates");
    QTest::addColumn<QString>("name");
    // read committed builds on the other's commit; a snapshot refuses a row changed since it began
    QTest::newRow("read committed") << int(TFbConnection::TIsolation::ReadCommitted) << true << "bx";
    QTest::newRow("snapshot") << int(TFbConnection::TIsolation::Snapshot) << false << "b";
}

void TstFbConnection::isolation()
{
    QFETCH(int, isolation);
    QFETCH(bool, updates);
    QFETCH(QString, name);

    // A second connection on the same site plays the other transaction and commits on its own.
    TFbConnection& db = fZt->Db();
    TFbConnection other;
    QVERIFY(other.Open(db.Site()));
    QVERIFY(db.StartTransaction(TFbConnection::TIsolation(isolation)));
    // This read comes first, so a snapshot is already fixed before the other connection's update.
    QVector<QVector<QVariant>> rows;   // the transaction reads before the other writes
    QVERIFY(db.Exec(QStringLiteral("select name from t_parent where id = 'A'"), nullptr, &rows));
    QVERIFY(other.Exec(QStringLiteral("update t_parent set name = 'b' where id = 'A'")));
    QCOMPARE(db.Exec(QStringLiteral("update t_parent set name = name || 'x' where id = 'A'")), updates);
    // The snapshot is rolled back, so the other connection's 'b' is what remains.
    if (!updates) QCOMPARE(db.LastDbError().Kind, TDbErrorKind::Conflict);
    QVERIFY(updates ? db.Commit() : db.Rollback());
    QCOMPARE(fZt->Scalar("select name from t_parent where id = 'A'").toString(), name);
}

void TstFbConnection::accountSetHeldByAnotherProgram_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("account set") << false;
    QTest::newRow("account-set list") << true;   // a second copy of the program at start-up
}

void TstFbConnection::accountSetHeldByAnotherProgram()
{
    QFETCH(bool, list);
    // stdbuf -o0 turns off isql's output buffering, so its reply can be read while it keeps the
    // file open.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    const QString stdbuf = QStandardPaths::findExecutable(QStringLiteral("stdbuf"));
    if (isql.isEmpty() || stdbuf.isEmpty()) QSKIP("isql-fb or stdbuf is not installed");
    QString file = fZt->Db().Path();
    if (list) {
        // The list case uses a new main.mdb made from the template, held instead of the account
        // set.
        file = AppInfo.DataPath + QStringLiteral("main.mdb");
        QString error;
        QVERIFY2(CreateTemplateDb(TTemplateDb::Main, file, error), qPrintable(error));
    } else {
        fZt->Dm().CloseDm();   // this program lets go of it
        fZt->Db().Close();
    }

    // another program (its own embedded engine) holds the file
    QProcess other;
    other.start(stdbuf, {QStringLiteral("-o0"), isql, QStringLiteral("-user"), QStringLiteral("sysdba"), QStringLiteral("-q"), file});
    QVERIFY(other.waitForStarted(5000));
    // The reply is built by concatenation, so "heldhere" is only in isql's answer and not in any
    // echo of the typed line. Seeing it proves the file is open in the other process.
    other.write("select 'held' || 'here' from rdb$database;\n");
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += other.readAllStandardOutput()).contains("heldhere"), 10000);

    TFbConnection con;
    QVERIFY(!con.Open(file));
    QCOMPARE(con.LastDbError().Kind, TDbErrorKind::InUse);

    // the program says so in plain words, once
    if (list) {
        TFrmZangTaoXuanZe chooser;
        chooser.fIsShowModal = true;
        chooser.ChuShiZhi();
        // The hook waits 20 ms inside the modal loop, during which the chooser closes on its own.
        TFrmBase::ModalHook = [](TFrmBase&) { QTest::qWait(20); };   // the chooser closes by itself
        chooser.ShowModal();
        TFrmBase::ModalHook = nullptr;
        QVERIFY(!chooser.HadSelect);
    } else {
        QVERIFY(!fZt->Dm().dmConToZtDb());
    }
    // Exactly one dialog, with the text TDm1::kZaiYong, whichever path found the file in use.
    QCOMPARE(fRec->Texts(), QStringList{TDm1::kZaiYong});

    other.write("quit;\n");
    other.closeWriteChannel();
    if (!other.waitForFinished(5000)) other.kill();
    // Once isql has quit, the file opens again, so the refusal above came only from the other
    // holder.
    QVERIFY(con.Open(file));
}

QTEST_MAIN(TstFbConnection)
// A statement run again is not prepared again; a metadata change (here on a table the kept
// statements read) and a new attachment start afresh.
void TstFbConnection::preparedOncePerAttachment()
{
    TFbConnection& db = fZt->Db();
    QVector<QVector<QVariant>> rows;
    const QString sql = QStringLiteral("select name from t_parent where id = 'A'");
    QVERIFY(db.Exec(sql, nullptr, &rows));
    // The first run has prepared the statement; this count is the baseline for the checks below.
    const int kept = db.PreparedCount();
    quint64 before = db.Calls();
    QVERIFY(db.Exec(sql, nullptr, &rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("a"));
    QCOMPARE(db.PreparedCount(), kept);
    QCOMPARE(db.Calls() - before, quint64(3));   // start, execute, commit: no prepare
    // the same statement in an explicit transaction, and a failing one is not kept
    QVERIFY(db.StartTransaction());
    QVERIFY(db.Exec(sql, nullptr, &rows));
    // The failing statement must not be added to the kept ones, as the next count shows.
    QVERIFY(!db.Exec(QStringLiteral("select no_such_column from t_parent")));
    QVERIFY(db.Commit());
    QCOMPARE(db.PreparedCount(), kept);
    QVERIFY(db.Exec("alter table t_parent add extra integer"));
    // After the table changes, no kept statement is left, not only those reading t_parent.
    QCOMPARE(db.PreparedCount(), 0);
    QVERIFY(db.Exec("update t_parent set extra = 7"));
    QVERIFY(db.Exec(QStringLiteral("select extra from t_parent"), nullptr, &rows));
    QCOMPARE(rows[0][0].toInt(), 7);
    // Opening again, even on the same site, starts with no kept statements.
    QVERIFY(db.Open(db.Site()));
    QCOMPARE(db.PreparedCount(), 0);
    QVERIFY(db.Exec(sql, nullptr, &rows));
    QCOMPARE(rows.size(), 1);
}

// The server goes and comes back: the statements prepared on the lost attachment are not run on
// the new one.
void TstFbConnection::preparedNotReusedAfterLoss()
{
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    TTestAccountSet zt(QStringLiteral("t2"), TTestAccountSet::TWhere::Server);
    QVERIFY(zt.IsValid());
    TFbConnection db;
    QVERIFY(db.Open(ZtDataSite()));
    QVector<QVector<QVariant>> rows;
    const QString sql = QStringLiteral("select count(*) from spzl");
    QVERIFY(db.Exec(sql, nullptr, &rows));
    // At least one statement is kept before the server goes away.
    QVERIFY(db.PreparedCount() > 0);
    QVERIFY(TestFbServer::Kill());
    // The failed call reports Lost and drops everything kept on the lost attachment.
    QVERIFY(!db.Exec(sql, nullptr, &rows));
    QCOMPARE(db.LastDbError().Kind, TDbErrorKind::Lost);
    QCOMPARE(db.PreparedCount(), 0);
    QVERIFY(TestFbServer::Restart());
    // Open is retried for up to ten seconds while the server comes back.
    QTRY_VERIFY_WITH_TIMEOUT(db.Open(ZtDataSite()), 10000);
    QVERIFY2(db.Exec(sql, nullptr, &rows), qPrintable(db.LastError()));
    // The new account set's spzl is empty, so the count on the new attachment is 0.
    QCOMPARE(rows[0][0].toInt(), 0);
}

#include "tst_fbconnection.moc"

// An insert of plain values runs prepared with its values as parameters: every kind of column
// stores what the statement as written stores, and the shape is prepared once for all rows.
void TstFbConnection::literalInsertsStoreWhatTheyRead_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("embedded, one by one") << false;
    // on a server a transaction's inserts go as a block with the values as parameters
    QTest::newRow("server, packed") << true;
}

void TstFbConnection::literalInsertsStoreWhatTheyRead()
{
    QFETCH(bool, server);
    if (server) {
        if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
        fZt = std::make_unique<TTestAccountSet>(QStringLiteral("t4"), TTestAccountSet::TWhere::Server);
        QVERIFY(fZt->IsValid());
    }
    TFbConnection& db = fZt->Db();
    QVERIFY(db.Exec("create table t_lit (id integer, s varchar(20), c char(4), n numeric(18,4), i integer, "
                    "f double precision, d date, ts timestamp, memo blob sub_type text, z varchar(5))"));
    // values keeps its opening parenthesis so that it can stand alone. Callers drop it with
    // mid(1), because insert already ends in "values (%1, ". For example, insert.arg(2) +
    // values.mid(1) gives "insert into t_lit(…) values (2, '中''文 x', …)".
    const QString values = QStringLiteral(
        "('中''文 x', 'ab', -922337203685.4775, -7, 0.125, '2012-02-29', '2012-04-28 23:59:58.1230', '备注', '')");
    const QStringList columns{"s", "c", "n", "i", "f", "d", "ts", "memo", "z"};
    const QString insert = QStringLiteral("insert into t_lit(id, s, c, n, i, f, d, ts, memo, z) values (%1, ");
    // as written: inside a block, which is never split
    QVERIFY2(db.Exec("execute block as begin " + insert.arg(1) + values.mid(1) + "; end"), qPrintable(db.LastError()));
    const int kept = db.PreparedCount();
    if (server) {
        // Each pack holds two full rows and a third of another shape, with a null and
        // current_timestamp.
        const auto pack = [&](int id) {
            return QStringList{insert.arg(id) + values.mid(1), insert.arg(id + 1) + values.mid(1),
                               QStringLiteral("insert into t_lit(id, s, ts) values (%1, null, current_timestamp)").arg(id + 2)};
        };
        // Two transactions insert ids 2 to 4 and then 10 to 12. Only the second must take a single
        // call.
        for (const int id : {2, 10}) {
            QVERIFY(db.StartTransaction());
            const quint64 before = db.Calls();
            QVERIFY2(db.ExecWrites(pack(id)), qPrintable(db.LastError()));
            if (id > 2) QCOMPARE(db.Calls() - before, quint64(1));   // one execute: prepared once
            QVERIFY(db.Commit());
        }
        QCOMPARE(db.PreparedCount(), kept + 1);
        // These three steps give the server rows the embedded layout. The 10-to-12 rows go. The id
        // 4 null row becomes id 5, and a full row is written as id 4.
        QVERIFY(db.Exec("delete from t_lit where id >= 10"));
        QVERIFY(db.Exec("update t_lit set id = id + 1 where id = 4"));
        QVERIFY(db.Exec(insert.arg(4) + values.mid(1)));
    } else {
        for (int id = 2; id <= 4; ++id) {
            const quint64 before = db.Calls();
            QVERIFY2(db.Exec(insert.arg(id) + values.mid(1)), qPrintable(db.LastError()));
            if (id > 2) QCOMPARE(db.Calls() - before, quint64(3));   // start, execute, commit: no prepare
        }
        QCOMPARE(db.PreparedCount(), kept + 1);
        QVERIFY(db.Exec("insert into t_lit(id, s, ts) values (5, null, current_timestamp)"));
    }
    QVector<QVector<QVariant>> rows;
    QVERIFY(db.Exec("select " + columns.join(", ") + " from t_lit order by id", nullptr, &rows));
    QCOMPARE(rows.size(), 5);
    // Rows 1 to 3 are compared with the block-inserted row 0, column by column, nulls included.
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < columns.size(); ++c) {
            QCOMPARE(rows[r][c].isNull(), rows[0][c].isNull());
            QVERIFY2(rows[r][c] == rows[0][c], qPrintable(columns[c] + ": " + rows[r][c].toString()));
        }
    QCOMPARE(rows[0][0].toString(), QStringLiteral("中'文 x"));
    // Index 8 is z; its '' must come back empty but not null.
    QCOMPARE(rows[0][8].toString(), QStringLiteral(""));
    QVERIFY(!rows[0][8].isNull());
    QVERIFY(rows[4][0].isNull());
    // Index 6 is ts. current_timestamp must land within ten minutes of now.
    QVERIFY(qAbs(rows[4][6].toDateTime().secsTo(QDateTime::currentDateTime())) < 600);
    // a value the column refuses fails as the statement as written does
    QVERIFY(db.StartTransaction());
    // z is varchar(5) and i is an integer, so each pack fails at its second insert. The count
    // below checks only that id 7 was never stored.
    QVERIFY(!db.ExecWrites({"insert into t_lit(id) values (6)", "insert into t_lit(id, z) values (7, 'too long for five')"}));
    QVERIFY(!db.ExecWrites({"insert into t_lit(id) values (6)", "insert into t_lit(id, i) values (7, 'abc')"}));
    QVERIFY(db.Commit());
    QCOMPARE(fZt->Scalar("select count(*) from t_lit where id = 7").toInt(), 0);
}
