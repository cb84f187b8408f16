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
#include <QDialogButtonBox>
#include <QDir>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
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
    void applicationSetUp();
    void messageBoxes_data();
    void messageBoxes();
    void withoutScreenNothingIsShown();
    void fileDialogsStartAtHome_data();
    void fileDialogsStartAtHome();
    void realFileDialogIsChineseAtHome();
    void dialogNeverSmallerThanItsLeast();
    void accountSetEditsHoldWhatTheListHolds();
    void startUpDialogsFitTheirContent_data();
    void startUpDialogsFitTheirContent();

private:
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstDialogs::initTestCase()
{
    SetDialogHooks(nullptr);   // this test drives the real boxes and file dialogs itself
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QString error;
    QVERIFY2(CreateTemplateDb(TTemplateDb::Main, AppInfo.DataPath + "main.mdb", error), qPrintable(error));
    QVERIFY(SetUpApplication(kMainCaption));
}

void TstDialogs::applicationSetUp()
{
    // a display name set would be appended by the platform to every title (" — Oravel进销存系统"),
    // cutting short captions like "友情提示："; unset, it follows the application name
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("别的名字"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("别的名字"));
    QCoreApplication::setApplicationName(name);
    QCOMPARE(name, kMainCaption);

    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    QVERIFY(QApplication::font().families().contains(QStringLiteral("Noto Color Emoji")));
}

void TstDialogs::messageBoxes_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enterAnswersYes");
    QTest::newRow("TiShiKuang") << "TiShiKuang" << "友情提示：" << false;
    QTest::newRow("QueRenKuang") << "QueRenKuang" << "友情提示：" << true;
    QTest::newRow("QueRenShanChu") << "QueRenShanChu" << "友情提示：" << false;
    QTest::newRow("CuoWuKuang") << "CuoWuKuang" << "软件出错：" << false;
}

// The real boxes: caption exactly as given and room for it beside the title-bar buttons;
// Enter never answers Yes to a question that destroys data.
void TstDialogs::messageBoxes()
{
    QFETCH(QString, routine);
    QFETCH(QString, caption);
    QFETCH(bool, enterAnswersYes);
    QString title, defaultText;
    int width = 0, needed = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        width = box->width();
        needed = box->fontMetrics().horizontalAdvance(title) + 100;   // icon and three buttons
        if (box->defaultButton()) defaultText = box->defaultButton()->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    bool yes = false;
    if (routine == QLatin1String("TiShiKuang")) TiShiKuang(QStringLiteral("好"));
    else if (routine == QLatin1String("QueRenKuang")) yes = QueRenKuang(QStringLiteral("好？"));
    else if (routine == QLatin1String("QueRenShanChu")) yes = QueRenShanChu(QStringLiteral("删？"));
    else CuoWuKuang(QStringLiteral("错"), QStringLiteral("detail"), AppInfo.LogFile, 1);
    QCOMPARE(title, caption);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    QCOMPARE(yes, enterAnswersYes);
    if (routine == QLatin1String("QueRenShanChu")) QCOMPARE(defaultText, QStringLiteral("否(&N)"));

    // a recorder sees the question and whether No was the default
    TDialogRecorder rec;
    rec.DefaultYes = true;
    QVERIFY(QueRenShanChu(QStringLiteral("删？")));
    QVERIFY(QueRenKuang(QStringLiteral("好？")));
    QCOMPARE(rec.Shown.size(), 2);
    QCOMPARE(rec.Shown[0].Routine, QStringLiteral("QueRenKuang"));
    QVERIFY(rec.Shown[0].DefaultNo);
    QVERIFY(!rec.Shown[1].DefaultNo);
}

// Without the dialogs on screen (the command-line tools) nothing is shown and nothing waits:
// questions are answered No, the input box and the file dialogs as cancelled.
void TstDialogs::withoutScreenNothingIsShown()
{
    TDialogHooks* screen = SetScreenDialogs(nullptr);
    const auto restore = qScopeGuard([screen] { SetScreenDialogs(screen); });
    TiShiKuang(QStringLiteral("好"));
    CuoWuKuang(QStringLiteral("错"), QStringLiteral("detail"), AppInfo.LogFile, 1);
    QVERIFY(!QueRenKuang(QStringLiteral("好？")));
    QVERIFY(!QueRenShanChu(QStringLiteral("删？")));
    QString value = QStringLiteral("旧值");
    QVERIFY(!ShuRuKuang(QStringLiteral("请输入管理密码："), value, u'*'));
    QCOMPARE(value, QStringLiteral("旧值"));
    QVERIFY(DialogHooks().OpenFileName(QStringLiteral("打开"), QStringLiteral("文本|*.txt"), QString()).isEmpty());
    QVERIFY(DialogHooks().SaveFileName(QStringLiteral("保存"), QStringLiteral("文本|*.txt"), QString()).isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void TstDialogs::fileDialogsStartAtHome_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("start");
    const QString home = QDir::homePath();
    QTest::newRow("nothing") << "" << home;
    QTest::newRow("file name") << "商品资料.xls" << home + "/商品资料.xls";
    QTest::newRow("folder named") << "/srv/backup/a.VoBak" << "/srv/backup/a.VoBak";
}

void TstDialogs::fileDialogsStartAtHome()
{
    QFETCH(QString, given);
    QFETCH(QString, start);
    QCOMPARE(FileDialogStart(given), start);
}

// The program's folder is the working folder after an export; the dialog still opens at home.
void TstDialogs::realFileDialogIsChineseAtHome()
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(AppInfo.SetPath);
    QString folder, lookIn, accept;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        folder = dlg->directory().absolutePath();
        if (auto* l = dlg->findChild<QLabel*>("lookInLabel")) lookIn = l->text();
        if (auto* b = dlg->findChild<QDialogButtonBox*>("buttonBox")) accept = b->button(QDialogButtonBox::Save)->text();
        dlg->reject();
    });
    const QString name = DialogHooks().SaveFileName(QStringLiteral("导出Excel"), QStringLiteral("Excel文件(*.xls)|*.xls"),
                                                    QStringLiteral("商品资料"));
    QDir::setCurrent(before);
    QVERIFY(name.isEmpty());
    QCOMPARE(folder, QDir::homePath());
    QVERIFY2(!lookIn.contains(QLatin1String("Look")), qPrintable(lookIn));
    QVERIFY2(!accept.contains(QLatin1String("Save")), qPrintable(accept));
}

// A list dialog saved tiny (1.5 rows) opens at its least size, and a tiny size is never written.
void TstDialogs::dialogNeverSmallerThanItsLeast()
{
    XieIniInt("FormWidth", "ListSname", 1096, AppInfo.IniFile);
    XieIniInt("FormHeight", "ListSname", 136, AppInfo.IniFile);
    TFrmList f;
    int rowsSeen = 0;
    QSize least;
    QTimer::singleShot(0, [&] {
        QWidget* host = f.HostWindow();
        least = host->minimumSize();
        rowsSeen = f.Grid->viewport()->height() / f.Grid->verticalHeader()->defaultSectionSize();
        host->resize(300, 100);   // the operator drags it small
        f.Close();
    });
    f.ShowModal();
    QVERIFY2(rowsSeen >= 5, qPrintable(QString::number(rowsSeen)));
    QVERIFY(least.height() > 136);
    QCOMPARE(DuIniInt("FormWidth", "ListSname", AppInfo.IniFile, 0), qMax(300, least.width()));
    QCOMPARE(DuIniInt("FormHeight", "ListSname", AppInfo.IniFile, 0), least.height());

    // no saved size: as large as the content asks for
    XieIniStr("FormWidth", "ListSname", QString(), AppInfo.IniFile);
    TFrmList g;
    g.fIniFile.clear();
    QSize seen, wanted;
    QTimer::singleShot(0, [&] {
        seen = g.HostWindow()->size();
        wanted = g.HostWindow()->sizeHint();
        g.Close();
    });
    g.ShowModal();
    QCOMPARE(seen.height(), wanted.height());
    QVERIFY(seen.width() >= wanted.width());
}

// A name longer than ztlb.ztm cannot be typed (it would only fail as "创建失败！").
void TstDialogs::accountSetEditsHoldWhatTheListHolds()
{
    TFrmZangTaoXinXi f;
    QCOMPARE(f.Edtztm->maxLength(), 100);
    QCOMPARE(f.EdtZtwjj->maxLength(), 100);
    QCOMPARE(f.EdtBeiZu->maxLength(), 255);
    f.Edtztm->setText(QString(101, u'名'));
    QCOMPARE(f.Edtztm->text().size(), 100);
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
