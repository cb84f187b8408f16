// What the operator sees of dialogs: message boxes (captions, default buttons), file dialogs
// (start folder, Chinese), the dialog host's sizes, and start-up dialogs fitting their content.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"

#include "admin/CaoZuoYuanGuanLi.h"
#include "app/DenLu.h"
#include "app/ZangTaoXinXi.h"
#include "app/ZangTaoXuanZe.h"
#include "basicdata/FenLeiXuanZe.h"
#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "data/TemplateDb.h"
#include "ui/BaseForm.h"
#include "ui/UiHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {

// Runs `show` (which opens a modal dialog) and hands the dialog to `look` once it is up; then
// closes it unless `look` did.
void WhileShown(const std::function<void()>& show, const std::function<void(QWidget&)>& look)
{
    QTimer::singleShot(0, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        QTest::qWait(50);   // first loads run from queued calls
        look(*dlg);
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    show();
}

// A sizeable list dialog: a title, a list, a button row.
class TFrmList : public TFrmBase {
public:
    TFrmList()
    {
        setWindowTitle(QStringLiteral("员工资料选择"));
        sName = QStringLiteral("ListSname");
        fIniFile = AppInfo.IniFile;
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(QStringLiteral("员工资料"), this));
        Grid = new QTableWidget(30, 3, this);
        lay->addWidget(Grid, 1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        for (const char* t : {"选择", "刷新", "设置", "导出Excel", "关闭"}) row->addWidget(new QPushButton(QString::fromUtf8(t), this));
        lay->addLayout(row);
    }
    QTableWidget* Grid;
};

} // namespace

class TstDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startUpDialogsFitTheirContent_data();
    void startUpDialogsFitTheirContent();

private:
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstDialogs::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QString error;
    QVERIFY2(CreateTemplateDb(TTemplateDb::Main, AppInfo.DataPath + "main.mdb", error), qPrintable(error));
}

void TstDialogs::startUpDialogsFitTheirContent_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("登录") << "dialog-login.png";
    QTest::newRow("操作员管理") << "dialog-operators.png";
    QTest::newRow("分类选择") << "dialog-categories.png";
    // last: its housekeeping removes account-set folders missing from the list
    QTest::newRow("账套选择") << "dialog-account-sets.png";
}

// No empty strip under the content: a dialog with no saved size is as tall as its content asks.
void TstDialogs::startUpDialogsFitTheirContent()
{
    QFETCH(QString, which);
    TDialogRecorder rec;
    const QByteArray picture = which.toLatin1();
    QSize seen, wanted;
    const auto look = [&](QWidget& dlg) {
        seen = dlg.size();
        wanted = dlg.sizeHint().expandedTo(dlg.minimumSize());
        QVERIFY(SaveScreenshot(dlg, picture.constData()));
    };
    const QString row = QString::fromUtf8(QTest::currentDataTag());
    if (row == QStringLiteral("账套选择")) {
        TFrmZangTaoXuanZe f;
        f.ChuShiZhi();
        WhileShown([&] { f.ShowModal(); }, look);
    } else if (row == QStringLiteral("登录")) {
        TFrmDenLu f;
        WhileShown([&] { f.exec(); }, look);
    } else if (row == QStringLiteral("操作员管理")) {
        TFrmCaoZuoYuanGuanLi f;
        f.fIsShowModal = true;
        f.ChuShiZhi();
        WhileShown([&] { f.ShowModal(); }, look);
    } else {
        TfrmFenLeiXuanZe f;
        f.FlTb = QStringLiteral("spfl");
        f.FlTjQx = 1;
        WhileShown([&] { f.ShowModal(); }, look);
    }
    QCOMPARE(rec.Texts(), QStringList());
    QVERIFY(seen.isValid());
    QCOMPARE(seen.height(), wanted.height());
}

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
