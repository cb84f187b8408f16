// The settings dialogs on a fresh account set: numbering rules with their sample and the unique
// prefix, system settings with the decimals reaching open lists, and the hint settings.
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "admin/BianHaoBuiZe.h"
#include "admin/XiTonSeZhi.h"
#include "basicdata/WangLaiDanWei.h"
#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "grid/PagedList.h"
#include "ui/FormRegistry.h"
#include "ui/MainMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

class TstSheZhi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ruleShown_data();
    void ruleShown();
    void ruleSavedAndUsed();
    void rulePrefixMustBeUnique();
    void everyKindTakesItsRule_data();
    void everyKindTakesItsRule();
    void systemSettingsSaved();
    void systemSettingsFailureKeepsMemory();
    void miscSettings();

private:
    // Opens a window of `cls` (with `args`) through the registry and plays it as the operator.
    template <class W>
    void Play(const QString& cls, const QStringList& args, const std::function<void(W&)>& play)
    {
        // Set by the hook, so the check at the end fails if the window never reached its modal
        // loop.
        bool shown = false;
        TFrmBase::ModalHook = [&](TFrmBase& f) {
            shown = true;
            QCoreApplication::processEvents();
            play(dynamic_cast<W&>(f));
        };
        // The window is created by class name through the registry, the same path a menu item
        // takes. `args` are the menu item's arguments.
        std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(cls, nullptr, args));
        QVERIFY(frm);
        frm->fIsShowModal = true;
        frm->ChuShiZhi();
        frm->ShowModal();
        TFrmBase::ModalHook = nullptr;
        QVERIFY(shown);
    }
    // The second argument is the title that the rule dialog shows, as ruleShown checks.
    void PlayRule(const QString& rule, const std::function<void(TFrmBianHaoBuiZe&)>& play)
    {
        Play<TFrmBianHaoBuiZe>(QStringLiteral("TFrmBianHaoBuiZe"), {rule, QStringLiteral("编号设置")}, play);
    }

    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstSheZhi::init()
{
    // Fixing the clock at 2012-05-04 makes every sample and issued number start with 2012, 05 and
    // 04.
    TClock::Set(QDateTime(QDate(2012, 5, 4), QTime(10, 0)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // Loads the system settings into XtszInfo, which the settings dialogs and the decimal checks
    // read.
    QVERIFY(fZt->Dm().LoadXtsz());
    RegisterProgramForms();
}

void TstSheZhi::cleanup()
{
    TFrmBase::ModalHook = nullptr;
    // Clears the registry filled in init, so the next test registers its forms afresh.
    FormRegistry::Clear();
    fZt.reset();
    fRec.reset();
    TClock::Reset();
}

void TstSheZhi::ruleShown_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("sample");
    // bhw "4204" gives four digits for the year, two for the month, none for the day and four for
    // the sequence: XSD- + 2012 + 05 + 0001.
    QTest::newRow("default") << "xsdzbst" << "" << "XSD-" << "4204" << "XSD-2012050001";
    // With only two digits stored, the day and sequence places fall back to 0 and 3, giving 201205
    // + 001.
    QTest::newRow("short bhw") << "xsdzbst" << "update bhgz set bhw = '42' where stm = 'xsdzbst'" << "XSD-" << "4203"
                               << "XSD-201205001";
    // The non-digit month and sequence places show as 2 and 3, so "2x2y" reads as 2223 and the
    // sample becomes 12 + 05 + 04 + 001.
    QTest::newRow("non-digits") << "xsdzbst" << "update bhgz set bhw = '2x2y' where stm = 'xsdzbst'" << "XSD-"
                                << "2223" << "XSD-120504001";
    // With no rule row at all, the dialog shows the prefix "No." and the places 4203.
    QTest::newRow("no row") << "xsdzbst" << "delete from bhgz where stm = 'xsdzbst'" << "No." << "4203"
                            << "No.201205001";
}

void TstSheZhi::ruleShown()
{
    QFETCH(QString, rule);
    QFETCH(QString, setUp);
    QFETCH(QString, prefix);
    QFETCH(QString, digits);
    QFETCH(QString, sample);
    if (!setUp.isEmpty()) QVERIFY(fZt->Exec(setUp));
    PlayRule(rule, [&](TFrmBianHaoBuiZe& d) {
        QCOMPARE(d.lblTitle->text(), QStringLiteral("编号设置"));
        QCOMPARE(d.EdtQianZui->text(), prefix);
        QCOMPARE(d.CbbNian->currentText() + d.CbbYue->currentText() + d.CbbRi->currentText() + d.CbbSunXu->currentText(),
                 digits);
        QCOMPARE(d.EdtShiLi->text(), sample);
        // Closing without saving lets the modal call return.
        d.Close();
    });
}

void TstSheZhi::ruleSavedAndUsed()
{
    PlayRule(QStringLiteral("xsdzbst"), [&](TFrmBianHaoBuiZe& d) {
        d.EdtQianZui->setText(QStringLiteral("XS"));
        d.CbbNian->setCurrentText(QStringLiteral("2"));
        d.CbbYue->setCurrentText(QStringLiteral("2"));
        d.CbbRi->setCurrentText(QStringLiteral("0"));
        d.CbbSunXu->setCurrentText(QStringLiteral("4"));
        // "2204" gives 12 for the year, 05 for the month, no day and 0001, so the sample is
        // XS12050001.
        QCOMPARE(d.EdtShiLi->text(), QStringLiteral("XS12050001"));
        d.btnBaoCun->click();
    });
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("单据编号规则修改成功！")});
    const QList<QVariantList> rows = fZt->Rows("select qz, bhw from bhgz where stm = 'xsdzbst'");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("XS"));
    // Compared after trimming, so padding in the stored value does not matter.
    QCOMPARE(rows[0][1].toString().trimmed(), QStringLiteral("2204"));
    QVERIFY2(fZt->Dm().dmGetNewBianHao(QStringLiteral("xsdzbst")).startsWith(QStringLiteral("XS1205")),
             qPrintable(fZt->Dm().dmGetNewBianHao(QStringLiteral("xsdzbst"))));
}

void TstSheZhi::rulePrefixMustBeUnique()
{
    PlayRule(QStringLiteral("xsdzbst"), [&](TFrmBianHaoBuiZe& d) {
        // This prefix is already used by another voucher's rule, so the save must be refused.
        d.EdtQianZui->setText(QStringLiteral("CGD-"));   // the purchase vouchers' prefix
        d.btnBaoCun->click();
        d.Close();
    });
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("已经有其他单据使用了该前缀！单据前缀不可相同！")});
    QCOMPARE(fZt->Scalar("select qz from bhgz where stm = 'xsdzbst'").toString(), QStringLiteral("XSD-"));
    // The refusal adds no rule row; the count stays at the fresh set's 12.
    QCOMPARE(fZt->Scalar("select count(*) from bhgz").toInt(), 12);
}

void TstSheZhi::everyKindTakesItsRule_data()
{
    QTest::addColumn<int>("kind");   // the voucher desk's kind
    // One data row per desk kind, from 1 to kPayment, each named after the kind.
    for (int kind = 1; kind <= kPayment; ++kind)
        QTest::newRow(qPrintable(TVoucherDesk::KindName(kind))) << kind;
}

// A new voucher takes its kind's rule, and the rule as changed in the rule dialog, whatever the
// case of the names its window and its menu item key the rule by.
void TstSheZhi::everyKindTakesItsRule()
{
    QFETCH(int, kind);
    QString rule;
    // The rule key is taken from the menu item that opens the rule dialog for this kind: its path
    // ends with the kind's name, and Args[0] is the rule.
    for (const TMenuEntry& e : MainMenuEntries())
        if (e.ClassName == QLatin1String("TFrmBianHaoBuiZe") && e.Path.endsWith(u'|' + TVoucherDesk::KindName(kind)))
            rule = e.Args.value(0);
    QVERIFY(!rule.isEmpty());
    // The partner is both customer and supplier, so every kind that needs a partner can use it.
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, isgys) values ('d1', '客户', 1, 1)"));
    TVoucherDesk desk(fZt->Dm());
    const auto newNumber = [&]() -> QString {
        QString msg;
        // Settlement kinds (kReceipt onwards) are saved through SaveSettlement; the other kinds
        // take the partner only up to kind 6.
        const QString lsh = kind >= kReceipt ? desk.SaveSettlement(kind, QStringLiteral("d1"), TFixed(), TFixed(), {}, &msg)
                                             : desk.Save(kind, kind <= 6 ? QStringLiteral("d1") : QString(), {}, &msg);
        // A failed save returns text that cannot equal a voucher number, so the comparison shows
        // the reason.
        if (lsh.isEmpty()) return QStringLiteral("not saved: ") + msg;
        return fZt->Scalar("select djbh from " + TVoucherDesk::MainTable(kind) + " where lsh = " + QuotedStr(lsh)).toString();
    };
    const QString preset = fZt->Scalar("select qz from bhgz where stm = " + QuotedStr(rule)).toString();
    QVERIFY(!preset.isEmpty());
    // The first number of the month under the preset prefix is 2012050001.
    QCOMPARE(newNumber(), preset + QStringLiteral("2012050001"));

    const QString prefix = QStringLiteral("R%1-").arg(kind);
    PlayRule(rule, [&](TFrmBianHaoBuiZe& d) {
        d.EdtQianZui->setText(prefix);
        d.btnBaoCun->click();
    });
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("单据编号规则修改成功！")});
    // The new prefix starts its own sequence at 0001, and the next number asked for through the
    // kind's view name is 0002.
    QCOMPARE(newNumber(), prefix + QStringLiteral("2012050001"));
    QCOMPARE(fZt->Dm().dmGetNewBianHao(TVoucherDesk::ViewName(kind)), prefix + QStringLiteral("2012050002"));
}

void TstSheZhi::systemSettingsSaved()
{
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, ysye) values ('C1', '老王', 1, 12.5)"));
    QMdiArea area;
    area.show();
    auto* list = new TFrmWangLaiDanWeiGuanLi;
    list->fIsShowModal = false;
    list->ChuShiZhi();
    list->ShowAsMdiChild(&area);
    QTRY_VERIFY(list->List->Loaded());
    const int ysye = list->List->Cds1->FieldIndex(QStringLiteral("YSYE"));
    QVERIFY(ysye >= 0);
    // With the starting two amount decimals, the receivable 12.5 shows as 12.50.
    QCOMPARE(list->List->Cds1->DisplayText(0, ysye), QStringLiteral("12.50"));

    // every field a value of its own, so that no two can be mixed up unnoticed
    Play<TFrmXiTonSeZhi>(QStringLiteral("TFrmXiTonSeZhi"), {}, [&](TFrmXiTonSeZhi& d) {
        QCOMPARE(d.pgc1->currentIndex(), 0);
        QCOMPARE(d.SpnJinE->value(), 2);
        d.SpnJinE->setValue(3);
        d.SpnSuLiang->setValue(1);
        d.SpnDanJia->setValue(4);
        // The spaces around the name and the quote inside it check that the saved name is trimmed
        // and that the quote survives.
        d.EdtGonSiMin->setText(QStringLiteral("  好运'商行  "));
        d.EdtGonSiDiZhi->setText(QStringLiteral("人民路1号"));
        d.EdtLianXiRen->setText(QStringLiteral("王五"));
        d.EdtDianHua->setText(QStringLiteral("010-1111"));
        d.EdtCuanZen->setText(QStringLiteral("010-2222"));
        d.EdtYouBian->setText(QStringLiteral("100001"));
        d.EdtWangZan->setText(QStringLiteral("www.haoyun.cn"));
        d.EdtYouJian->setText(QStringLiteral("a@haoyun.cn"));
        d.btnBaoCun->click();
    });
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("系统设置保存成功！")});
    const QList<QVariantList> rows = fZt->Rows("select jexsw, slxsw, djxsw, gsm, gsdz, lxr, dh, cz, yb, wz, yj from xtsz");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), 3);
    QCOMPARE(rows[0][1].toInt(), 1);
    QCOMPARE(rows[0][2].toInt(), 4);
    const QStringList texts{"好运'商行", "人民路1号", "王五", "010-1111", "010-2222", "100001", "www.haoyun.cn", "a@haoyun.cn"};
    for (int i = 0; i < texts.size(); ++i) QCOMPARE(rows[0][3 + i].toString(), texts[i]);
    QCOMPARE(XtszInfo.JinEXiaoSu, 3);
    QCOMPARE(XtszInfo.SuLiangXiaoSu, 1);
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 4);
    QCOMPARE((QStringList{XtszInfo.GonSiMin, XtszInfo.GonSiDiZhi, XtszInfo.LianXiRen, XtszInfo.DianHua, XtszInfo.CuanZen,
                          XtszInfo.YouBian, XtszInfo.WangZan, XtszInfo.YouJian}),
             texts);
    // the open list takes the new decimals from the notification
    QTRY_COMPARE_WITH_TIMEOUT(list->List->Cds1->DisplayText(0, ysye), QStringLiteral("12.500"), 5000);
    area.closeAllSubWindows();
}

void TstSheZhi::systemSettingsFailureKeepsMemory()
{
    // the operator lost right 3 in the account set since logging in: the write is refused
    QString rights = fZt->Scalar(QStringLiteral("select qx from ygzl where id = '%1'").arg(CurUser.ID)).toString();
    // Right 3 sits at index 2.
    rights[3 - 1] = u'0';
    QVERIFY(fZt->Exec(QStringLiteral("update ygzl set qx = '%1' where id = '%2'").arg(rights, CurUser.ID)));
    // A snapshot of the settings in memory, so the test can show that a refused save leaves them
    // unchanged.
    const TXtszInfo before = XtszInfo;
    Play<TFrmXiTonSeZhi>(QStringLiteral("TFrmXiTonSeZhi"), {}, [&](TFrmXiTonSeZhi& d) {
        d.SpnJinE->setValue(4);
        d.EdtGonSiMin->setText(QStringLiteral("别家"));
        d.btnBaoCun->click();
        d.Close();
    });
    // The failure shows exactly one message.
    QCOMPARE(fRec->Texts().size(), 1);
    QVERIFY2(fRec->Texts().first().startsWith(QStringLiteral("系统设置保存失败!")), qPrintable(fRec->Texts().first()));
    QCOMPARE(XtszInfo.JinEXiaoSu, before.JinEXiaoSu);
    QCOMPARE(XtszInfo.GonSiMin, before.GonSiMin);
    // Nothing reached the table either.
    QCOMPARE(fZt->Scalar("select count(*) from xtsz where jexsw = 4").toInt(), 0);
}

void TstSheZhi::miscSettings()
{
    // These two flags are global settings that the test starts with on; the destructor switches
    // them back on even when a failed check ends the test early.
    struct TRestore {
        ~TRestore()
        {
            XtszInfo.YunXuFuKuCun = true;
            XtszInfo.SaoMaLeiJia = true;
        }
    } restore;
    // Set in memory before the dialog opens, so the dialog must show them.
    XtszInfo.QiYonShiShiTiShi = true;
    XtszInfo.ShiShiTiShiHs = 10;
    Play<TFrmPuTonSeZhi>(QStringLiteral("TFrmPuTonSeZhi"), {}, [&](TFrmPuTonSeZhi& d) {
        QVERIFY(d.ChkShiShiTiShi->isChecked());
        QVERIFY(d.SpnHangSu->isEnabled());
        QCOMPARE(d.SpnHangSu->value(), 10);
        QCOMPARE(d.SpnHangSu->maximum(), 100);
        QVERIFY(d.ChkFuKuCun->isChecked());   // negative stock allowed, as always before
        d.ChkFuKuCun->setChecked(false);
        QVERIFY(d.ChkSaoMaLeiJia->isChecked());   // scans add up unless told otherwise
        d.ChkSaoMaLeiJia->setChecked(false);
        d.SpnHangSu->setValue(25);
        d.ChkShiShiTiShi->setChecked(false);
        QVERIFY(!d.SpnHangSu->isEnabled());
        d.btnBaoCun->click();
    });
    QVERIFY(!XtszInfo.QiYonShiShiTiShi);
    QCOMPARE(XtszInfo.ShiShiTiShiHs, 25);
    QVERIFY(!XtszInfo.YunXuFuKuCun);
    // Reading with a default of true shows that false was actually written to the account set's
    // ini file, section "sys".
    QVERIFY(!DuIniBool(QStringLiteral("YunXuFuKuCun"), QStringLiteral("sys"), ZtInfo.IniFile, true));
    QVERIFY(!XtszInfo.SaoMaLeiJia);
    QVERIFY(!DuIniBool(QStringLiteral("SaoMaLeiJia"), QStringLiteral("sys"), ZtInfo.IniFile, true));
    QVERIFY(!DuIniBool(QStringLiteral("QiYonShiShiTiShi"), QStringLiteral("sys"), ZtInfo.IniFile, true));
    QCOMPARE(DuIniInt(QStringLiteral("ShiShiTiShiHangSu"), QStringLiteral("sys"), ZtInfo.IniFile, 0), 25);
    // Reopening shows the saved values; cancel then leaves them as they are.
    Play<TFrmPuTonSeZhi>(QStringLiteral("TFrmPuTonSeZhi"), {}, [&](TFrmPuTonSeZhi& d) {
        QVERIFY(!d.ChkShiShiTiShi->isChecked());
        QVERIFY(!d.SpnHangSu->isEnabled());
        QCOMPARE(d.SpnHangSu->value(), 25);
        QVERIFY(!d.ChkFuKuCun->isChecked());
        QVERIFY(!d.ChkSaoMaLeiJia->isChecked());
        d.btnQuXiao->click();
    });
}

QTEST_MAIN(TstSheZhi)
#include "tst_shezhi.moc"
