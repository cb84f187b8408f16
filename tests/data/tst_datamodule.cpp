// The data module on a real account set: reads, statement batches, the rights re-check,
// synchronisation packets and the system settings.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/CommandList.h"
#include "core/Helpers.h"
#include "data/ClientDataSet.h"
#include "data/MyDataSet.h"
#include "data/SuJuMuKuai.h"

#include <QtTest>

// init builds a fresh account set and dialog recorder for each slot, so data, the command list and
// shown dialogs never carry over from one slot to the next.
class TstDataModule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void batchIsAllOrNothing();
    void queriesGivePacketsInOrder();
    void failedQueryIsReported();
    void operatorIsCheckedAgainOnEveryWrite();
    void synchronisationPackets();
    void exactDecimalsAndText();
    void readsIntoDataSetsAsPackets();
    void systemSettings();
    void userNameList();

private:
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
};

void TstDataModule::init()
{
    // The recorder is made first and dropped last in cleanup, so it exists for the account set's
    // whole life.
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
}

void TstDataModule::cleanup()
{
    fZt.reset();
    fRec.reset();
}

void TstDataModule::batchIsAllOrNothing()
{
    TDm1& dm = fZt->Dm();
    QString msg;
    TCommandInfo cmd;
    cmd.MessageID = 1131;
    const QStringList batch = {QStringLiteral("insert into spfl(lbbh, lbmc, flbh, cc) values ('01', '饮料', null, 1)"),
                               QStringLiteral("insert into no_such_table values (1)")};
    // The second statement fails, so the whole batch is rolled back: the first insert leaves no
    // row and no command is queued. The last argument is the right checked for the call; right 2
    // is the one operatorIsCheckedAgainOnEveryWrite shows is always granted.
    QVERIFY(!dm.dmExcSql(batch, 0, msg, cmd, 2));
    QVERIFY2(msg.startsWith(QStringLiteral("201101261431")), qPrintable(msg));
    QVERIFY(msg.contains(QStringLiteral("NO_SUCH_TABLE"), Qt::CaseInsensitive));
    QCOMPARE(fZt->Scalar("select count(*) from spfl").toInt(), 0);
    QCOMPARE(dm.CmdList().CmdCount(), 0);
    // The log's first line ends with the error number and its second line with the failing
    // statement, which is how a failure is traced afterwards.
    const QStringList log = ReadLines(AppInfo.LogFile);
    QVERIFY(log.value(0).endsWith(QStringLiteral("错误号：201101261431")));
    QVERIFY(log.value(1).endsWith(QStringLiteral(" ML:insert into no_such_table values (1)")));
    QVERIFY(fRec->Shown.isEmpty());   // the caller shows the message

    QVERIFY(dm.dmExcSql({batch[0]}, 0, msg, cmd, 2));
    QCOMPARE(fZt->Scalar("select lbmc from spfl where lbbh = '01'").toString(), QStringLiteral("饮料"));
    QCOMPARE(dm.CmdList().CmdCount(), 1);
    // an empty batch commits nothing and still announces
    QVERIFY(dm.dmExcSql({}, 0, msg, cmd, 2));
    QCOMPARE(dm.CmdList().CmdCount(), 2);
}

void TstDataModule::queriesGivePacketsInOrder()
{
    fZt->Exec("insert into spfl(lbbh, lbmc, cc) values ('01', '饮料', 1)");
    fZt->Exec("insert into spfl(lbbh, lbmc, cc) values ('02', '食品', 1)");
    QStringList data;
    // The packets come back in the order of the queries, not of any key. Here the first packet
    // holds lbbh 02, and the middle one holds the count.
    QVERIFY(fZt->Dm().dmGetSj2({QStringLiteral("select lbmc from spfl where lbbh = '02'"),
                                QStringLiteral("select count(*) as n from spfl"),
                                QStringLiteral("select lbmc from spfl where lbbh = '01'")},
                               data, 2));
    QCOMPARE(data.size(), 3);
    TClientDataSet cds;
    cds.SetXmlData(data[0]);
    QCOMPARE(cds.FieldByName("lbmc").AsString(), QStringLiteral("食品"));
    cds.SetXmlData(data[1]);
    // Field names are looked up in any case: lbmc and LBMC both find the column.
    QCOMPARE(cds.FieldByName("N").AsInteger(), 2);
    cds.SetXmlData(data[2]);
    QCOMPARE(cds.FieldByName("LBMC").AsString(), QStringLiteral("饮料"));
}

void TstDataModule::failedQueryIsReported()
{
    QStringList data;
    // Unlike dmExcSql, this read shows the failure itself, exactly once. The packet of the query
    // that ran before the failure is kept.
    QVERIFY(!fZt->Dm().dmGetSj1({QStringLiteral("select 1 from rdb$database"), QStringLiteral("select nothing from nowhere")},
                                data, 2));
    QCOMPARE(fRec->Shown.size(), 1);
    QCOMPARE(fRec->Shown[0].Text, QStringLiteral("数据库查询失败！错误号为：201101261431"));
    QVERIFY(!data.value(0).isEmpty());   // the first result stays filled
    QVERIFY(ReadLines(AppInfo.LogFile).value(1).endsWith(QStringLiteral(" ML:select nothing from nowhere")));
}

void TstDataModule::operatorIsCheckedAgainOnEveryWrite()
{
    TDm1& dm = fZt->Dm();
    QString msg;
    TCommandInfo cmd;
    const QStringList write = {QStringLiteral("update bhgz set bhw = bhw")};
    // This first write with right 9 succeeds, so each refusal below comes only from the change to
    // the operator's row.
    QVERIFY(dm.dmExcSql(write, 0, msg, cmd, 9));

    // the rights string, the login permission and the password are read again each time
    struct Case {
        const char* change;
        const char* undo;
        QString expected;
    };
    // Each case changes the operator's row behind the data module's back and is undone before the
    // next, so only one cause is in force at a time. The last case needs no undo because nothing
    // after it writes with right 9.
    const Case cases[] = {
        {"update ygzl set kdl = 0", "update ygzl set kdl = 1", QStringLiteral("此用户不存在！")},
        {"update ygzl set mm = 'e10adc3949ba59abbe56e057f20f883e'", "update ygzl set mm = ''", QStringLiteral("用户密码错误！")},
        {"update ygzl set qx = '11111111'", nullptr, QStringLiteral("该操作需要：清除所有数据 权限")},
    };
    for (const Case& c : cases) {
        QVERIFY(fZt->Exec(QString::fromUtf8(c.change)));
        QVERIFY(!dm.dmExcSql(write, 0, msg, cmd, 9));
        QCOMPARE(msg, c.expected);
        if (c.undo) QVERIFY(fZt->Exec(QString::fromUtf8(c.undo)));
    }
    // right 2 is always granted; a refused read shows nothing itself
    QVERIFY(dm.dmExcSql(write, 0, msg, cmd, 2));
    QStringList data;
    // A read without the right is refused without a dialog. The command count of 2 holds only the
    // two writes that passed.
    QVERIFY(!dm.dmGetSj2({QStringLiteral("select 1 from rdb$database")}, data, 9));
    QVERIFY(fRec->Shown.isEmpty());
    QCOMPARE(dm.CmdList().CmdCount(), 2);
}

void TstDataModule::synchronisationPackets()
{
    TDm1& dm = fZt->Dm();
    QString msg;
    TCommandInfo cmd;
    cmd.MessageID = 1134;
    cmd.Par1 = QStringLiteral("spfl");
    const QStringList write = {QStringLiteral("insert into spfl(lbbh, lbmc, cc) values ('01', '饮料', 1)")};
    // Each query's result goes into the queued command's content at the same position. An empty
    // query leaves an invalid slot rather than shifting the later ones. Surrounding spaces are
    // allowed: the third query still gives its single column.
    QVERIFY(dm.dmExcSql(write, QStringList{QStringLiteral("select * from spfl"), QString(), QStringLiteral(" select lbbh from spfl ")},
                        msg, cmd, 2));
    TCommandInfo got = TCommandList::CmdInfoFromOle(dm.CmdList().ToOlle(0));
    QCOMPARE(got.MessageID, 1134);
    const QVariantList content = got.NeiRon.toList();
    QCOMPARE(content.size(), 3);
    QVERIFY(!content[1].isValid());   // an empty query leaves its slot empty
    TClientDataSet cds;
    cds.SetXmlData(content[0].toString());
    QCOMPARE(cds.FieldByName("lbmc").AsString(), QStringLiteral("饮料"));
    cds.SetXmlData(content[2].toString());
    QCOMPARE(cds.FieldCount(), 1);

    // a failing synchronisation query: the write stands, the notification means nothing
    TCommandInfo cmd2;
    cmd2.MessageID = 1135;
    // The write commits before the synchronisation query runs. The result is still true, but its
    // kind says the read-back failed, and the command is queued with MessageID -1 instead of 1135.
    const TExcResult r = dm.dmExcSql({QStringLiteral("update spfl set lbmc = '饮品'")},
                                     QStringList{QStringLiteral("select x from nowhere")}, msg, cmd2, 2);
    QVERIFY(r);
    QCOMPARE(r.Kind, TExcResult::SavedReadBackFailed);
    QCOMPARE(msg, TDm1::kTbSjShiBai);
    // Commands are numbered by the order they were queued: 0 from the first call, 1 from this one
    // and 2 from the call without queries.
    QCOMPARE(TCommandList::CmdInfoFromOle(dm.CmdList().ToOlle(1)).MessageID, -1);
    QCOMPARE(fZt->Scalar("select lbmc from spfl").toString(), QStringLiteral("饮品"));
    QVERIFY(ReadLines(AppInfo.LogFile).value(0).endsWith(QStringLiteral("201101272257")));

    // no array: no content
    TCommandInfo cmd3;
    QVERIFY(dm.dmExcSql({}, 0, msg, cmd3, 2));
    QVERIFY(!TCommandList::CmdInfoFromOle(dm.CmdList().ToOlle(2)).NeiRon.isValid());
}

void TstDataModule::exactDecimalsAndText()
{
    // These are the edge values of a four-decimal column: fourteen integer digits with four
    // decimals, and the smallest negative step. Doubled quotes in the SQL text store single
    // quotes.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values "
                      "('p1', '可口可乐''经典''', '330ml', '瓶', 12345.6789, 99999999999999.9999, -0.0001)"));
    TMyDataSet ds(fZt->Db());
    ds.SetCommandText(QStringLiteral("select * from spzl"));
    QVERIFY2(ds.Open(), qPrintable(ds.LastError()));
    ds.First();
    QCOMPARE(ds.FieldByName("jj").DataType(), TFieldType::Fixed);
    QCOMPARE(ds.FieldByName("jj").AsFixed().ToSql(), QStringLiteral("12345.6789"));
    QCOMPARE(ds.FieldByName("sj").AsFixed().ToSql(), QStringLiteral("99999999999999.9999"));
    QCOMPARE(ds.FieldByName("kcs").AsFixed().ToSql(), QStringLiteral("-0.0001"));
    QCOMPARE(ds.FieldByName("spmc").AsString(), QStringLiteral("可口可乐'经典'"));
    // the same through a packet
    TClientDataSet cds;
    cds.SetXmlData(ds.XmlData());
    QCOMPARE(cds.FieldByName("JJ").AsFixed().ToSql(), QStringLiteral("12345.6789"));
    QVERIFY(cds.FieldByName("bz").IsNull());

    // Exact arithmetic: -0.0001 + -3 gives -3.0001 with no rounding.
    QVERIFY(fZt->Exec("update spzl set kcs = kcs + -3"));
    QCOMPARE(fZt->Scalar("select kcs from spzl").value<TFixed>().ToSql(), QStringLiteral("-3.0001"));
}

// Reading straight into data sets gives what the packets give; a failing batch changes none.
void TstDataModule::readsIntoDataSetsAsPackets()
{
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values "
                      "('p1', '可口可乐''经典''', '330ml', '瓶', 12345.6789, 99999999999999.9999, -0.0001)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, dw, jj) values ('p2', 'x', null, 1)"));
    // The extra columns cover a leap date, a timestamp with milliseconds, a boolean, a smallint,
    // and a sum over no rows. The direct read must give the same XML and the same value types cell
    // by cell.
    const QStringList sql{QStringLiteral("select a.*, date '2012-02-29' d, timestamp '2012-02-29 23:59:58.123' t, 1 = 1 b, cast(2 as smallint) s "
                                         "from spzl a order by id"),
                          QStringLiteral("select sum(kcs) n from spzl where id = 'none'")};
    QStringList packets;
    QVERIFY(fZt->Dm().dmGetSj2(sql, packets, 2));
    TClientDataSet a, b, viaPacket;
    QVERIFY(fZt->Dm().dmGetSj2(sql, QVector<TClientDataSet*>{&a, &b}, 2));
    for (int i = 0; i < 2; ++i) {
        viaPacket.SetXmlData(packets[i]);
        TClientDataSet& direct = i == 0 ? a : b;
        QCOMPARE(direct.XmlData(), viaPacket.XmlData());
        for (int r = 0; r < direct.RecordCount(); ++r)
            for (int f = 0; f < direct.FieldCount(); ++f)
                QCOMPARE(direct.CellValue(r, f).metaType(), viaPacket.CellValue(r, f).metaType());
    }
    QVERIFY(fRec->Shown.isEmpty());
    // The first query of this batch would succeed, but a and b keep what they held before: a still
    // has the two products from the earlier read.
    QVERIFY(!fZt->Dm().dmGetSj2({sql[1], QStringLiteral("select nothing from nowhere")}, QVector<TClientDataSet*>{&a, &b}, 2));
    QCOMPARE(fRec->Texts(), QStringList{"数据库查询失败！错误号为：201101261431"});
    QCOMPARE(a.RecordCount(), 2);
    QCOMPARE(a.FieldByName("SPMC").AsString(), QStringLiteral("可口可乐'经典'"));
}

void TstDataModule::systemSettings()
{
    TDm1& dm = fZt->Dm();
    // The settings are a global value, so it is reset here and given a stale company name, to show
    // that loading from an empty table overwrites it with the built-in values.
    XtszInfo = TXtszInfo();
    XtszInfo.GonSiMin = QStringLiteral("旧名");
    QVERIFY(dm.LoadXtsz());   // empty table: built-in values
    QCOMPARE(XtszInfo.GonSiMin, QStringLiteral("Oravel软件"));
    QCOMPARE(XtszInfo.JinEXiaoSu, 2);
    QVERIFY(fZt->Exec("insert into xtsz(djxsw, slxsw, jexsw, gsm, gsdz, lxr, dh, cz, yb, wz, yj) values "
                      "(3, 1, 4, '好运商行', '南京路1号', '王五', '123', '456', '200000', 'w', 'y')"));
    QVERIFY(dm.LoadXtsz());
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 3);
    QCOMPARE(XtszInfo.SuLiangXiaoSu, 1);
    QCOMPARE(XtszInfo.JinEXiaoSu, 4);
    QCOMPARE(XtszInfo.GonSiMin, QStringLiteral("好运商行"));
    QCOMPARE(XtszInfo.YouJian, QStringLiteral("y"));
    // an empty packet changes nothing
    TClientDataSet empty;
    empty.AddField("djxsw", TFieldType::Integer);
    empty.CreateDataSet();
    dm.ZaiRuXtsz(empty.XmlData());
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 3);
}

void TstDataModule::userNameList()
{
    fZt->Exec("insert into ygzl(id, ygxm, kdl, qx) values ('002', '阿丙', 1, '1')");
    fZt->Exec("insert into ygzl(id, ygxm, kdl, qx) values ('003', '不可登录', 0, '1')");
    QString xml;
    QVERIFY(fZt->Dm().dmGetUserNameList(xml));
    TClientDataSet cds;
    cds.SetXmlData(xml);
    // Only operators allowed to log in are listed: the account set's default operator and 002. 003
    // is left out because its kdl is 0.
    QCOMPARE(cds.RecordCount(), 2);
    QStringList names;
    for (cds.First(); !cds.Eof(); cds.Next()) names << cds.FieldByName("ygxm").AsString();
    QVERIFY(names.contains(QStringLiteral("默认员工")));
    QVERIFY(!names.contains(QStringLiteral("不可登录")));
}

QTEST_MAIN(TstDataModule)
#include "tst_datamodule.moc"
