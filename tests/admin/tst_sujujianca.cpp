// The data check window: a sound account set says so in one sentence; planted corruptions are
// listed with their figures; the repair runs only when confirmed and makes the check pass; the
// list goes to a spreadsheet.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "SheetReader.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "admin/SuJuJianCa.h"
#include "core/AppInfo.h"
#include "core/Fixed.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "ui/FormRegistry.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

QString Cell(const QTableWidget* g, int row, int col)
{
    const QTableWidgetItem* item = g->item(row, col);
    return item ? item->text() : QString();
}

} // namespace

class TstSuJuJianCa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void soundSetInOneSentence();
    void findingsListedAndRepaired();
    void repairCancelledWritesNothing();
    void overwrittenFileReported_data();
    void overwrittenFileReported();

private:
    TFixed Stock() { return fZt->Scalar("select kcs from spzl where id = 'P1'").value<TFixed>(); }
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TFrmSuJuJianCa> fW;
};

void TstSuJuJianCa::init()
{
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, kcs, qcs) values ('P1', '可乐', '500ml', '瓶', 10, 10)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh) values ('C1', '老王', 1)"));
    TVoucherDesk desk(fZt->Dm());
    const QString lsh = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), TFixed::FromInt(3), TFixed::FromInt(5)}});
    QVERIFY(desk.Audit(4, lsh));
    fW = std::make_unique<TFrmSuJuJianCa>();
}

void TstSuJuJianCa::cleanup()
{
    fW.reset();
    fZt.reset();
    fRec.reset();
}

void TstSuJuJianCa::soundSetInOneSentence()
{
    fW->show();
    const QHeaderView* h = fW->GrdJieGuo->horizontalHeader();
    QVector<int> opened;
    for (int c = 0; c < h->count(); ++c) opened << h->sectionSize(c);
    fW->btnJianCa->click();
    QCOMPARE(fW->GrdJieGuo->rowCount(), 0);
    QCOMPARE(fW->lblJieGuo->text(),
             QStringLiteral("检查完毕：数据库文件完好，商品库存、往来余额和已结金额都与已审核单据一致。"));
    QVERIFY(!fW->btnXiuFu->isEnabled());
    QVERIFY(!fW->btnDaoChu->isEnabled());
    QCOMPARE(fW->pgb1->value(), fW->pgb1->maximum());
    QVERIFY(fRec->Texts().isEmpty());
    // the empty list keeps its columns as they opened, each wide enough for its caption
    for (int c = 0; c < h->count(); ++c) {
        const QString caption = fW->GrdJieGuo->horizontalHeaderItem(c)->text();
        QVERIFY2(h->sectionSize(c) >= h->fontMetrics().horizontalAdvance(caption) + 8, qPrintable(caption));
        if (c < h->count() - 1) QCOMPARE(h->sectionSize(c), opened.at(c));
    }
    QVERIFY(SaveScreenshot(*fW, "data-check-clean.png"));
}

void TstSuJuJianCa::findingsListedAndRepaired()
{
    QVERIFY(fZt->Exec("update spzl set kcs = 9.5 where id = 'P1'"));   // should be 7
    QVERIFY(fZt->Exec("update wldwzl set ysye = 0 where id = 'C1'"));  // should be 15
    fW->btnJianCa->click();
    const QTableWidget* g = fW->GrdJieGuo;
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(Cell(g, 0, 0), QStringLiteral("商品库存"));
    QCOMPARE(Cell(g, 0, 1), QStringLiteral("商品 P1（可乐）"));
    QCOMPARE(Cell(g, 0, 2), QStringLiteral("9.5"));
    QCOMPARE(Cell(g, 0, 3), QStringLiteral("7"));
    QCOMPARE(Cell(g, 0, 4), QStringLiteral("2.5"));
    QCOMPARE(Cell(g, 1, 0), QStringLiteral("应收余额"));
    QCOMPARE(Cell(g, 1, 1), QStringLiteral("往来单位 C1（老王）"));
    QCOMPARE(Cell(g, 1, 4), QStringLiteral("-15"));
    QVERIFY(fW->lblJieGuo->text().contains(QStringLiteral("发现 2 处问题")));

    // the list as a spreadsheet
    const QString file = QDir::temp().filePath(QStringLiteral("sjjc_%1.xls").arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    fRec->FileAnswers << file;
    QVERIFY(fW->btnDaoChu->isEnabled());
    fW->btnDaoChu->click();
    TestSheets::TGrid sheet;
    QString error;
    QVERIFY2(TestSheets::ReadXls(file, sheet, error), qPrintable(error));
    QCOMPARE(sheet.value(0).value(5), TestSheets::S(QStringLiteral("说明")));
    QCOMPARE(sheet.value(1).value(1), TestSheets::S(QStringLiteral("商品 P1（可乐）")));
    QFile::remove(file);

    // no backup now, yes to the repair
    fRec->Clear();
    fRec->YesNoAnswers = {false, true};
    QVERIFY(fW->btnXiuFu->isEnabled());
    fW->btnXiuFu->click();
    QCOMPARE(fRec->Texts().last(), QStringLiteral("修复完成。已打开的列表请点击“刷新”查看修复后的数据。"));
    QCOMPARE(Stock(), TFixed::FromInt(7));
    QCOMPARE(fZt->Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(), TFixed::FromInt(15));
    QCOMPARE(g->rowCount(), 0);   // checked again
}

void TstSuJuJianCa::repairCancelledWritesNothing()
{
    QVERIFY(fZt->Exec("update spzl set kcs = 9.5 where id = 'P1'"));
    fW->btnJianCa->click();
    fRec->YesNoAnswers = {false, false};
    fW->btnXiuFu->click();
    QCOMPARE(Stock(), *TFixed::Parse(QStringLiteral("9.5")));
    QCOMPARE(fRec->Shown.size(), 2);
    QVERIFY(fRec->Shown.at(1).DefaultNo);   // the repair is asked with No as the default
}

void TstSuJuJianCa::overwrittenFileReported_data()
{
    // where the bytes go: the middle of the file, or the pointer page of a table the books do not
    // read (the books are checked then, and a stock difference is found that a sound file would repair)
    QTest::addColumn<QString>("relation");
    QTest::newRow("middle of the file") << QString();
    QTest::newRow("numbering rules' page, stock difference") << QStringLiteral("BHGZ");
}

// Bytes overwritten in data.mdb: the set still opens and counts its rows, and only the file check
// sees the damage; the repair is not offered on a damaged file.
void TstSuJuJianCa::overwrittenFileReported()
{
    QFETCH(QString, relation);
    qint64 at = -1;
    qint64 size = 256 * 1024;
    if (!relation.isEmpty()) {
        QVERIFY(fZt->Exec("update spzl set kcs = 9.5 where id = 'P1'"));   // should be 7
        size = fZt->Scalar("select mon$page_size from mon$database").toLongLong();
        at = size * fZt->Scalar(QStringLiteral("select p.rdb$page_number from rdb$pages p join rdb$relations r on "
                                               "r.rdb$relation_id = p.rdb$relation_id where p.rdb$page_type = 4 and "
                                               "r.rdb$relation_name = ") + QuotedStr(relation))
                            .toLongLong();
        QVERIFY(at > 0);
    }
    fZt->Dm().CloseDm();
    QFile f(ZtInfo.Path + QStringLiteral("data.mdb"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at < 0 ? f.size() / 2 : at));
    QVERIFY(f.write(QByteArray(size, '\xA5')) == size);
    f.close();
    QVERIFY(fZt->Dm().dmConToZtDb());
    QVERIFY(fZt->Scalar("select count(*) from spzl").toInt() >= 1);
    fW->btnJianCa->click();
    const QTableWidget* g = fW->GrdJieGuo;
    QVERIFY(g->rowCount() > 0);
    QCOMPARE(Cell(g, 0, 0), QStringLiteral("数据库文件"));
    QVERIFY2(Cell(g, 0, 5).startsWith(QStringLiteral("文件损坏：")), qPrintable(Cell(g, 0, 5)));
    QVERIFY(fW->lblJieGuo->text().contains(QStringLiteral("数据库文件")));
    if (!relation.isEmpty()) {
        QStringList what;
        for (int r = 0; r < g->rowCount(); ++r) what << Cell(g, r, 0);
        QVERIFY2(what.contains(QStringLiteral("商品库存")), qPrintable(what.join(u',')));
        QVERIFY2(!what.contains(QStringLiteral("检查未完成")), qPrintable(what.join(u',')));
    }
    QVERIFY(!fW->btnXiuFu->isEnabled());
}

QTEST_MAIN(TstSuJuJianCa)
#include "tst_sujujianca.moc"
