// The template chooser on the account set's template store: the default templates, choosing a
// template and a printer, adding, renaming and deleting templates.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "StubPrinters.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/IniFile.h"
#include "core/SqlText.h"
#include "data/DanJuKind.h"
#include "data/FbConnection.h"
#include "report/DefaultColSets.h"
#include "print/BaoBiaoYuLan.h"
#include "data/QinCuSuJu.h"
#include "data/SuJuMuKuai.h"
#include "print/DaYinBase.h"
#include "print/DanJuMuBanXuanZe.h"
#include "report/MoRenMuBan.h"
#include "vouchers/DanJuXinXiBase.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Test fixture for the template chooser. Qt runs the slots in the order they are declared, with
// init before each slot and cleanup after it. The account set and its template store are shared by
// all slots, so rows that one test adds, renames or deletes are still there for the tests after
// it.
class TstDanJuMuBanXuanZe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void defaultTemplates();
    void addTemplates();
    void kindWithoutTemplates();
    void printers_data();
    void printers();
    void previewAndRemember();
    void cancel();
    void rename_data();
    void rename();
    void renameAndDelete();
    void managementRight();
    void voucherPreview();

private:
    // Opens the chooser on `kind`, waits for its list and plays the operator.
    void Open(const QString& kind, const std::function<void(TfrmDanJuMuBanXuanZe&)>& play,
              TfrmDanJuMuBanXuanZe** result = nullptr);
    // Runs `sql` on the template store and returns each result row as a QVariantList. If the
    // statement fails, it logs the store's error and returns an empty list instead of failing the
    // test.
    QList<QVariantList> Store(const QString& sql);
    // Returns the text of column 0 for every grid row, top to bottom, which is the order the
    // chooser lists its templates.
    QStringList Names(const TfrmDanJuMuBanXuanZe& f) const;

    // Created once in initTestCase and kept for the whole run, unlike the recorder and printer
    // stubs, which init creates again for every test.
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TStubPrinters> fPrinters;
    // One temporary folder for the whole run, holding the template files the tests write and the
    // stub printers' PDF output.
    QTemporaryDir fDir;
    // Keeps the last chooser alive after Open returns, so tests can read its results; the next
    // Open replaces it and cleanup frees it.
    std::unique_ptr<TfrmDanJuMuBanXuanZe> fLast;
};

// Every test needs a valid account set connected to the template database (ConToDyMbDb); if either
// check fails here, no test runs against a real store.
void TstDanJuMuBanXuanZe::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QVERIFY(fZt->Dm().ConToDyMbDb());
}

void TstDanJuMuBanXuanZe::init()
{
    fRec = std::make_unique<TDialogRecorder>();
    fPrinters = std::make_unique<TStubPrinters>();
    // Two installed printers with P1 as the default; printers and previewAndRemember change this
    // list within a single test.
    fPrinters->Names = {QStringLiteral("P1"), QStringLiteral("P2")};
    fPrinters->Default = QStringLiteral("P1");
    fPrinters->PdfFolder = fDir.path();
    // Sets the current printer index to -1 before each test.
    SetCurrentPrinterIndex(-1);
    // Grants every right: the string is all '1' and has 20 characters more than kQuanXianCount.
    // managementRight clears a single character, and this line restores it for the next test.
    CurUser.QuanXian = QString(kQuanXianCount + 20, u'1');
}

void TstDanJuMuBanXuanZe::cleanup()
{
    // The hook is cleared first, then the objects are freed in the reverse of the order init
    // created them, so the chooser is freed before the stubs it was used with.
    TFrmBase::ModalHook = nullptr;
    fLast.reset();
    fPrinters.reset();
    fRec.reset();
}

// Builds a new chooser for `kind` and shows it modally. The ModalHook fires while the chooser is
// open, waits until its loading timer has stopped and pnl1 is hidden, and then hands the chooser
// to `play`.
void TstDanJuMuBanXuanZe::Open(const QString& kind, const std::function<void(TfrmDanJuMuBanXuanZe&)>& play,
                               TfrmDanJuMuBanXuanZe** result)
{
    fLast = std::make_unique<TfrmDanJuMuBanXuanZe>();
    fLast->MuBanLeiXin = kind;
    fLast->fIsShowModal = true;
    bool played = false;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& c = static_cast<TfrmDanJuMuBanXuanZe&>(f);
        QTRY_VERIFY(!c.tmr1->isActive());
        QVERIFY(c.pnl1->isHidden());
        played = true;
        play(c);
    };
    fLast->ShowModal();
    TFrmBase::ModalHook = nullptr;
    QVERIFY(played);
    // The pointer refers to fLast, so it is valid only until the next Open or cleanup.
    if (result) *result = fLast.get();
}

QList<QVariantList> TstDanJuMuBanXuanZe::Store(const QString& sql)
{
    QVector<QVector<QVariant>> rows;
    QList<QVariantList> out;
    if (!MuBanKu()->Exec(sql, nullptr, &rows)) qWarning("%s", qPrintable(MuBanKu()->LastError()));
    // Converts each QVector row into a QVariantList so rows can be compared with QCOMPARE.
    for (const auto& r : rows) out << QVariantList(r.begin(), r.end());
    return out;
}

QStringList TstDanJuMuBanXuanZe::Names(const TfrmDanJuMuBanXuanZe& f) const
{
    QStringList names;
    // Assumes every row has an item in column 0; a row without one would be dereferenced as null.
    for (int i = 0; i < f.DbGrd1->rowCount(); ++i) names << f.DbGrd1->item(i, 0)->text();
    return names;
}

// Runs the QinCuSuJuSql statements on the account set, then reads the store ordered by bh. It
// expects one row per kind, in MuBanKinds order, each titled by MuBanKindTitle and byte-equal to a
// freshly made default template.
void TstDanJuMuBanXuanZe::defaultTemplates()
{
    // every kind has its default template in a new account set, also after clearing all data
    for (const QString& sql : QinCuSuJuSql()) QVERIFY(fZt->Exec(sql));
    const QList<QVariantList> rows = Store(QStringLiteral("select mblx, mbm, mb from dymb order by bh"));
    QCOMPARE(rows.size(), MuBanKinds().size());
    for (int i = 0; i < rows.size(); ++i) {
        const QString kind = MuBanKinds().at(i);
        QCOMPARE(rows[i][0].toString(), kind);
        QCOMPARE(rows[i][1].toString(), MuBanKindTitle(kind));
        TReportTemplate t, made;
        QVERIFY(t.Parse(rows[i][2].toByteArray()));
        QVERIFY(MakeDefaultTemplate(kind, made));
        QCOMPARE(t.Serialise(), made.Serialise());
    }
}

void TstDanJuMuBanXuanZe::addTemplates()
{
    TReportTemplate t;
    // `a` is a valid template file and `bad` is not, so one test checks both adding and rejecting
    // a file.
    QVERIFY(MakeDefaultTemplate(QStringLiteral("CgdMb"), t));
    const QString a = fDir.filePath(QStringLiteral("a.fr3"));
    QVERIFY(t.SaveFile(a));
    const QString bad = fDir.filePath(QStringLiteral("b.fr3"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a template");
    f.close();

    Open(QStringLiteral("CgdMb"), [&](TfrmDanJuMuBanXuanZe& c) {
        // The file dialog answers a, a, a and then bad. Same-name additions get an increasing
        // suffix: a, a(1), a(2). The invalid file adds no row and shows one message, so 4 file
        // dialogs plus 1 message make 5 shown dialogs.
        fRec->FileAnswers = {a, a, a, bad};
        for (int i = 0; i < 4; ++i) c.btn5->click();
        QCOMPARE(fRec->LastText(), kMsgNotTemplate);
        QCOMPARE(fRec->Shown.size(), 4 + 1);   // four file dialogs, one message
        QCOMPARE(Names(c), (QStringList{"采购入库单", "a", "a(1)", "a(2)"}));
        // the new one is selected
        QCOMPARE(c.DbGrd1->currentRow(), 3);
    });
    const QList<QVariantList> rows =
        Store(QStringLiteral("select bh, mbm, mb from dymb where mblx = 'CgdMb' and mbm starting with 'a' order by mbm"));
    QCOMPARE(rows.size(), 3);
    QSet<QString> numbers;
    for (const auto& r : rows) {
        // Every added template gets a distinct 17-digit bh, and its stored blob is the serialised
        // content of the file it came from.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{17}$")).match(r[0].toString()).hasMatch());
        numbers << r[0].toString();
        QCOMPARE(r[2].toByteArray(), t.Serialise());
    }
    QCOMPARE(numbers.size(), 3);
    // a file name longer than the old column allowed
    const QString longName = fDir.filePath(QString(200, u'x') + QStringLiteral(".fr3"));
    QVERIFY(t.SaveFile(longName));
    Open(QStringLiteral("CgdMb"), [&](TfrmDanJuMuBanXuanZe& c) {
        // fRec is shared by both Open calls in this test, so the earlier dialogs are dropped
        // first.
        fRec->Clear();
        fRec->FileAnswers = {longName};
        c.btn5->click();
        QVERIFY2(fRec->Shown.size() == 1, qPrintable(fRec->Texts().join('\n')));
        QVERIFY(Names(c).contains(QString(200, u'x')));
    });
}

void TstDanJuMuBanXuanZe::kindWithoutTemplates()
{
    // KongMb has no template rows, so the chooser reports this when it opens. Print (btn1),
    // preview (btn3), rename (btn6) and delete (btn4) then each answer with a prompt to choose a
    // template.
    Open(QStringLiteral("KongMb"), [&](TfrmDanJuMuBanXuanZe& c) {
        QCOMPARE(fRec->Texts(), QStringList{"没有可用打印模板！"});
        for (QPushButton* b : {c.btn1, c.btn3, c.btn6, c.btn4}) {
            fRec->Clear();
            b->click();
            QCOMPARE(fRec->Shown.size(), 1);
            QCOMPARE(fRec->Shown[0].Caption, QStringLiteral("提示"));
            QCOMPARE(fRec->Shown[0].Text, QStringLiteral("请选择一个模板"));
        }
    });
    QCOMPARE(fLast->XuanZeJieGuo, MbXzQx);
}

void TstDanJuMuBanXuanZe::printers_data()
{
    QTest::addColumn<QStringList>("installed");
    // -2 leaves the printer combo as it loaded; -1 clears its selection.
    QTest::addColumn<int>("printerIndex");   // -2: as loaded
    QTest::addColumn<QString>("onOpen");
    QTest::addColumn<QString>("onPrint");
    QTest::addColumn<bool>("preview");   // "预览" is clicked and opens the preview
    // no printer: printing is refused, the preview still opens (export to a file from there)
    QTest::newRow("none installed") << QStringList() << -2 << "您电脑未安装打印机！" << "本电脑没有安装打印机！" << true;
    // With P1 installed but no printer selected, printing asks for a printer and nothing is
    // chosen, so the result stays MbXzQx.
    QTest::newRow("none chosen") << QStringList{"P1"} << -1 << QString() << "请选择打印机!" << false;
}

void TstDanJuMuBanXuanZe::printers()
{
    QFETCH(QStringList, installed);
    QFETCH(int, printerIndex);
    QFETCH(QString, onOpen);
    QFETCH(QString, onPrint);
    QFETCH(bool, preview);
    fPrinters->Names = installed;
    // An empty expected text means no message dialog at all.
    auto texts = [](const QString& t) { return t.isEmpty() ? QStringList() : QStringList{t}; };
    Open(QStringLiteral("XsdMb"), [&](TfrmDanJuMuBanXuanZe& c) {
        QCOMPARE(fRec->Texts(), texts(onOpen));
        if (printerIndex != -2) c.Cbb1->setCurrentIndex(printerIndex);
        fRec->Clear();
        c.btn1->click();
        QCOMPARE(fRec->Texts(), texts(onPrint));
        fRec->Clear();
        if (preview) {
            c.btn3->click();
            QCOMPARE(fRec->Texts(), QStringList());
        }
    });
    QCOMPARE(fLast->XuanZeJieGuo, preview ? MbXzYl : MbXzQx);
}

void TstDanJuMuBanXuanZe::previewAndRemember()
{
    QFile::remove(ZtInfo.Path + QStringLiteral("temp.fr3"));
    const QString bh = Store(QStringLiteral("select bh from dymb where mblx = 'XsThdMb'")).value(0).value(0).toString();
    QVERIFY(!bh.isEmpty());
    // a second template, so that the choice is not just the first row
    QVERIFY(MuBanKu()->ExecParams(QStringLiteral("insert into dymb(bh, mblx, mbm, mb) values ('1', 'XsThdMb', '0号', ?)"),
                                  {QByteArray("x")}));
    TfrmDanJuMuBanXuanZe* c = nullptr;
    Open(QStringLiteral("XsThdMb"), [&](TfrmDanJuMuBanXuanZe& f) {
        QCOMPARE(Names(f).first(), QStringLiteral("0号"));
        QCOMPARE(f.DbGrd1->currentRow(), 0);
        QCOMPARE(f.Cbb1->currentText(), QStringLiteral("P1"));
        f.DbGrd1->selectRow(1);
        f.Cbb1->setCurrentIndex(1);
        f.btn3->click();
    }, &c);
    QVERIFY(fRec->Shown.isEmpty());
    QCOMPARE(c->XuanZeJieGuo, MbXzYl);
    // MuBanMin holds the bh of the chosen template, not its display name.
    QCOMPARE(c->MuBanMin, bh);
    QCOMPARE(c->MubanFileName, ZtInfo.Path + QStringLiteral("temp.fr3"));
    QFile temp(c->MubanFileName);
    QVERIFY(temp.open(QIODevice::ReadOnly));
    // On preview, the chosen template's blob from the store is written to temp.fr3 in the account
    // set's folder.
    QCOMPARE(temp.readAll(), Store(QStringLiteral("select mb from dymb where bh = '") + bh + u'\'').value(0).value(0).toByteArray());
    QCOMPARE(CurrentPrinter(), QStringLiteral("P2"));
    // The chosen printer becomes the current printer and is also saved to the ini file under key
    // Cbb1Text.
    QCOMPARE(DuIniStr(QStringLiteral("Cbb1Text"), kMuBanXuanZeSection, ZtInfo.IniFile, QString()), QStringLiteral("P2"));

    // the next time: the same template and printer; "打印" chooses to print
    Open(QStringLiteral("XsThdMb"), [&](TfrmDanJuMuBanXuanZe& f) {
        QCOMPARE(f.DbGrd1->currentRow(), 1);
        QCOMPARE(f.Cbb1->currentText(), QStringLiteral("P2"));
        f.btn1->click();
    }, &c);
    QCOMPARE(c->XuanZeJieGuo, MbXzDy);
    // a printer that has gone: the current printer
    fPrinters->Names = {QStringLiteral("P1"), QStringLiteral("P3")};
    fPrinters->Default = QStringLiteral("P3");
    Open(QStringLiteral("XsThdMb"), [&](TfrmDanJuMuBanXuanZe& f) { QCOMPARE(f.Cbb1->currentText(), QStringLiteral("P3")); });
    // a template that vanished from the store meanwhile
    Open(QStringLiteral("XsThdMb"), [&](TfrmDanJuMuBanXuanZe& f) {
        QVERIFY(MuBanKu()->Exec(QStringLiteral("delete from dymb where bh = '1'")));
        f.DbGrd1->selectRow(0);
        f.btn3->click();
        QCOMPARE(fRec->Texts(), QStringList{"打印模板不存在！"});
    }, &c);
    QCOMPARE(c->XuanZeJieGuo, MbXzQx);
}

void TstDanJuMuBanXuanZe::cancel()
{
    TfrmDanJuMuBanXuanZe* c = nullptr;
    // Closing with btn2 leaves both outputs empty.
    Open(QStringLiteral("SkdMb"), [&](TfrmDanJuMuBanXuanZe& f) { f.btn2->click(); }, &c);
    QCOMPARE(c->XuanZeJieGuo, MbXzQx);
    QVERIFY(c->MubanFileName.isEmpty());
    QVERIFY(c->MuBanMin.isEmpty());
}

void TstDanJuMuBanXuanZe::rename_data()
{
    using Answers = QList<std::optional<QString>>;
    // Each answer is one reply to the text dialog, in order; std::nullopt cancels that dialog.
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("name");       // empty: unchanged
    QTest::addColumn<QStringList>("texts");
    const QString ask = QStringLiteral("请输入新的模板名（最多10个字）：");
    const QString tooLong = QStringLiteral("模板名称最多10个字");
    // The limit counts characters, not bytes: ten ASCII digits and four Chinese characters both
    // pass, while eleven characters of either kind are refused and the name is asked for again.
    QTest::newRow("ten") << Answers{QStringLiteral("0123456789")} << "0123456789" << QStringList{ask};
    QTest::newRow("cancelled") << Answers{std::nullopt} << QString() << QStringList{ask};
    // a longer (pasted) name is not cut silently: told, and asked again
    QTest::newRow("too long, shortened") << Answers{QStringLiteral("0123456789A"), QStringLiteral("收款单甲")} << "收款单甲"
                                         << QStringList{ask, tooLong, ask};
    QTest::newRow("too long, cancelled") << Answers{QStringLiteral("十一个字的收款单模板名"), std::nullopt} << QString()
                                         << QStringList{ask, tooLong, ask};
}

void TstDanJuMuBanXuanZe::rename()
{
    using Answers = QList<std::optional<QString>>;
    QFETCH(Answers, answers);
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    // Reads the name of the first SkdMb row; the test assumes SkdMb has exactly one template.
    const auto stored = [this] { return Store(QStringLiteral("select mbm from dymb where mblx = 'SkdMb'")).value(0).value(0).toString(); };
    const QString before = stored();
    QVERIFY(!before.isEmpty());
    Open(QStringLiteral("SkdMb"), [&](TfrmDanJuMuBanXuanZe& f) {
        fRec->Clear();
        fRec->TextAnswers = answers;
        f.btn6->click();
        QCOMPARE(fRec->Texts(), texts);
        QCOMPARE(Names(f), QStringList{name.isEmpty() ? before : name});
    });
    QCOMPARE(stored(), name.isEmpty() ? before : name);
    // The old name is written back because the store is shared with later tests.
    if (!name.isEmpty()) QVERIFY(MuBanKu()->Exec(QStringLiteral("update dymb set mbm = ") + QuotedStr(before) +
                                                 QStringLiteral(" where mblx = 'SkdMb'")));
}

void TstDanJuMuBanXuanZe::renameAndDelete()
{
    const auto count = [this] { return Store(QStringLiteral("select count(*) from dymb where mblx = 'FkdMb'")).value(0).value(0).toInt(); };
    QCOMPARE(count(), 1);
    Open(QStringLiteral("FkdMb"), [&](TfrmDanJuMuBanXuanZe& f) {
        // The first rename stores a name that contains quotation marks; the second rename dialog
        // is cancelled and must leave that name unchanged.
        fRec->TextAnswers = {QStringLiteral("付款单“甲”"), std::nullopt};
        f.btn6->click();
        QCOMPARE(Names(f), QStringList{"付款单“甲”"});
        f.btn6->click();   // cancelled
        QCOMPARE(Names(f), QStringList{"付款单“甲”"});
        // The first delete confirmation is answered No and keeps the row; the second is answered
        // Yes and removes it. FkdMb has no template left for later tests.
        fRec->YesNoAnswers = {false, true};
        fRec->Clear();
        f.btn4->click();
        QCOMPARE(fRec->Texts(), QStringList{"确认删除模板“付款单“甲””吗？"});
        QCOMPARE(f.DbGrd1->rowCount(), 1);
        f.btn4->click();
        QCOMPARE(f.DbGrd1->rowCount(), 0);
    });
    QCOMPARE(count(), 0);
}

void TstDanJuMuBanXuanZe::managementRight()
{
    // Right numbers are 1-based, so right kQxDaYinMuBan is at character index kQxDaYinMuBan - 1.
    CurUser.QuanXian[kQxDaYinMuBan - 1] = u'0';
    const QList<QVariantList> before = Store(QStringLiteral("select bh, mbm from dymb order by bh"));
    Open(QStringLiteral("XsdMb"), [&](TfrmDanJuMuBanXuanZe& f) {
        fRec->FileAnswers = {fDir.filePath(QStringLiteral("a.fr3"))};
        fRec->TextAnswers = {QStringLiteral("新名")};
        for (QPushButton* b : {f.btn5, f.btn6, f.btn4}) {
            fRec->Clear();
            b->click();
            QCOMPARE(fRec->Texts(), QStringList{"此操作需要：打印模板管理 权限！"});
        }
        QCOMPARE(f.DbGrd1->rowCount(), 1);
    });
    QCOMPARE(Store(QStringLiteral("select bh, mbm from dymb order by bh")), before);
}

void TstDanJuMuBanXuanZe::voucherPreview()
{
    // an audited sales voucher printed the way its window prints it: chooser, then the print window
    XtszInfo.GonSiMin = QStringLiteral("前进五金批发部");
    XtszInfo.GonSiDiZhi = QStringLiteral("东风路 18 号");
    XtszInfo.DianHua = QStringLiteral("0571-8888 6666");
    fPrinters->Names = {QStringLiteral("办公室激光打印机"), QStringLiteral("PDF 虚拟打印机")};
    fPrinters->Default = fPrinters->Names.first();
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, jm) values ('C1', '老王店', 1, 'lwd')"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P1', '可乐', '500ml', '瓶', 2, 3, 1000)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P2', '矿泉水', '550ml', '瓶', 1, 2, 1000)"));
    TVoucherDesk desk(fZt->Dm());
    QString reStr;
    // Saves a kind-4 voucher for customer C1 with two lines, each given as product, quantity and
    // price, and then audits it.
    const QString lsh = desk.Save(4, QStringLiteral("C1"),
                                  {{QStringLiteral("P1"), TFixed::FromInt(24), TFixed::FromInt(3)},
                                   {QStringLiteral("P2"), TFixed::FromInt(12), TFixed::FromInt(2)}},
                                  &reStr);
    QVERIFY2(!lsh.isEmpty(), qPrintable(reStr));
    QVERIFY(desk.Audit(4, lsh));
    const TDanJuKind* kind = DanJuKindByName(QStringLiteral("销售出库单"));
    QVERIFY(kind);
    TCols_vo zbzd, cbzd;
    QVERIFY(ApplyColSet(QString::fromLatin1(kind->ZbzdSet), zbzd));
    QVERIFY(ApplyColSet(QString::fromLatin1(kind->CbzdSet), cbzd));
    QWidget owner;
    bool chooser = false, previewed = false;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (auto* c = dynamic_cast<TfrmDanJuMuBanXuanZe*>(&f)) {
            QTRY_VERIFY(!c->tmr1->isActive());
            chooser = true;
            c->resize(360, 420);
            QVERIFY(SaveScreenshot(*c, "template-chooser.png"));
            c->btn3->click();
            return;
        }
        auto* w = dynamic_cast<TFrmDaYinBase*>(&f);
        QVERIFY(w);
        previewed = true;
        QVERIFY(w->frxprvw1->PageCount() >= 1);
        QStringList texts;
        for (const TPageItem& it : w->Prepared().Pages.first().Items) texts << it.Text;
        const QString all = texts.join(u'|');
        QVERIFY2(all.contains(QStringLiteral("可乐")) && all.contains(QStringLiteral("老王店")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("玖拾陆元整")), qPrintable(all));   // 24 × 3 + 12 × 2
        w->resize(1100, 820);
        w->Cbb1->setCurrentText(QStringLiteral("75%"));
        QVERIFY(SaveScreenshot(*w, "print-preview.png"));
    };
    DaYinDanJu(&owner, *kind, zbzd, cbzd, lsh);
    QVERIFY(chooser);
    QVERIFY(previewed);
    // No message dialog appears at any point, from the chooser through to the preview.
    QVERIFY(fRec->Shown.isEmpty());
}

QTEST_MAIN(TstDanJuMuBanXuanZe)
#include "tst_danjumubanxuanze.moc"
