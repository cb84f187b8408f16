// Folder routines and the form-wide text routines of record windows.
#include "core/AppError.h"
#include "core/Helpers.h"
#include "ui/UiHelpers.h"
#include "TestAccountSet.h"
#include "data/Cost.h"
#include "data/FbConnection.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QSpinBox>
#include <QtTest>

class TstHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void subFoldersAndDelete();
    void formWideRoutines();
    void longCostRebuildShowsProgress();
};

void TstHelpers::subFoldersAndDelete()
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + u'/';
    QDir().mkpath(root + "shop1/sub");
    QDir().mkpath(root + "账套2");
    QFile f(root + "file.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList list{QStringLiteral("kept")};
    // Only the direct subfolders are appended, as full paths without a trailing slash; the plain
    // file and the nested sub folder are not listed, as the two-entry comparison shows.
    HuoQuZiWenJianJia(root, list);
    QCOMPARE(list.first(), QStringLiteral("kept"));   // appended, not replaced
    QStringList found = list.mid(1);
    found.sort();
    QCOMPARE(found, (QStringList{tmp.path() + "/shop1", tmp.path() + "/账套2"}));

    ShanChuWenJianJia(root + "shop1");
    QVERIFY(!QDir(root + "shop1").exists());
    ShanChuWenJianJia(root + "never-there");   // nothing to delete is no failure

    // a folder that cannot be removed reports the fixed text
    QDir().mkpath(root + "locked/inner");
    QFile::setPermissions(root + "locked", QFile::ReadOwner | QFile::ExeOwner);
    // If the folder is still writable after its write bit is removed, as for a superuser, deletion
    // would succeed, so the failure check is skipped.
    const bool root_user = QFileInfo(root + "locked").isWritable();
    if (!root_user) {
        try {
            ShanChuWenJianJia(root + "locked");
            QFAIL("no error");
        } catch (const EAppError& e) {
            QCOMPARE(e.Message(), QStringLiteral("文件夹删除失败！"));
        }
    }
    // The write bit is given back so that QTemporaryDir can remove the tree when the test ends.
    QFile::setPermissions(root + "locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstHelpers::formWideRoutines()
{
    QWidget form;
    auto* edt = new QLineEdit(QStringLiteral("  商品  "), &form);
    auto* memo = new QPlainTextEdit(QStringLiteral(" 备注 "), &form);
    auto* cbb = new QComboBox(&form);
    cbb->setEditable(true);
    cbb->setEditText(QStringLiteral(" 男 "));
    auto* fixedCbb = new QComboBox(&form);
    fixedCbb->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    auto* spin = new QSpinBox(&form);
    spin->setValue(5);
    auto* date = new QDateEdit(QDate(2012, 4, 28), &form);

    // Trimming reaches line edits, plain-text edits and the editable combo's text, while the spin
    // box value is untouched.
    QuKongGeQuanBu(&form);
    QCOMPARE(edt->text(), QStringLiteral("商品"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("备注"));
    QCOMPARE(cbb->currentText(), QStringLiteral("男"));
    QCOMPARE(spin->value(), 5);

    SheZhiZhiDuQuanBu(&form, true);
    QVERIFY(edt->isReadOnly());
    QVERIFY(memo->isReadOnly());
    QVERIFY(spin->isReadOnly());
    QVERIFY(date->isReadOnly());

    QingKongQuanBu(&form);
    QCOMPARE(edt->text(), QString());
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(cbb->currentText(), QString());
    QCOMPARE(fixedCbb->currentText(), QStringLiteral("甲"));   // a fixed list keeps its choice
    QCOMPARE(spin->value(), 5);                                // spin boxes are left alone
    QCOMPARE(date->date(), QDate(2012, 4, 28));
}

// An older set's upgrade computes the costs of its whole history before the login window: the
// operator sees how far it got instead of a frozen screen, and the window goes with the work.
void TstHelpers::longCostRebuildShowsProgress()
{
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    // Product Q gets 25000 movement rows in one block, enough history to make the cost rebuild run
    // long enough for its progress window to appear.
    QVERIFY(zt.Exec(QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "insert into spzl(id, spmc, kcs, qcs, jj) values ('Q', '商品Q', 0, 100000, 8); "
        "while (i < 25000) do begin "
        "  insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid, xh, shxh) "
        "    values ('Q', 'L' || :i, 'XSD' || :i, date '2012-01-01', 4, -1, 10, -10, '001', '', 1, :i); "
        "  i = i + 1; "
        "end end")));
    InstallCostProgress();
    int shown = 0;
    QTimer poll;
    // The check runs only when the event loop turns during RebuildCosts. Each pass that finds a
    // visible progress dialog checks its label and modality, and counts one sighting.
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) {
                QCOMPARE(d->labelText(), QStringLiteral("正在按已审核单据计算商品成本，请稍候……"));
                QVERIFY(d->isModal());
                ++shown;
            }
    });
    poll.start(0);
    TFbConnection& db = zt.Db();
    QString error;
    QVERIFY(db.StartTransaction());
    QVERIFY2(RebuildCosts(db, error), qPrintable(error));
    QVERIFY(db.Commit());
    poll.stop();
    QVERIFY(shown > 0);
    // The progress window may be removed with deleteLater, so pending deferred deletes are run
    // before checking that no progress dialog is left at top level.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QProgressDialog*>(w));
    // Every movement row must have jcsl filled in by the rebuild; any row still null means part of
    // the history was skipped.
    QCOMPARE(zt.Scalar(QStringLiteral("select count(*) from spcrkjl where jcsl is null")).toInt(), 0);
    // The progress hook is cleared so later cost rebuilds in this process do not open the window.
    SetCostProgress({});
}

QTEST_MAIN(TstHelpers)
#include "tst_helpers.moc"
