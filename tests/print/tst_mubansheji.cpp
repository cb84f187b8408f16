// The template designer and the design cycle of the print window: the right, saving back to the
// template store only what was saved, and the editing operations.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "print/DaYinBase.h"
#include "report/MoRenMuBan.h"
#include "print/MuBanSheJi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QScrollArea>
#include <QtTest>

namespace {

// A print window with hooks that do nothing. The tests fill its data themselves, and the designer
// cycle is driven through btn3.
class TTestDaYin : public TFrmDaYinBase {
public:
    using TFrmDaYinBase::TFrmDaYinBase;

protected:
    void FuChuZhi() override {}
    bool SetZhi() override { return true; }
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


} // namespace

class TstMuBanSheJi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void designNeedsRight();
    void closeWithoutSaving_data();
    void closeWithoutSaving();
    void editSaved();
    void objects();
    void mouseAndKeys();
    void bands();
    void tree();
    void undoKeepsLastSteps();

private:
    // The stored bytes of the template fBh from the template store.
    QByteArray StoredMb();
    // The designer on a copy of the default sales voucher template.
    std::unique_ptr<TFrmMuBanSheJi> Designer();
    // One account set for all tests. The recorder and the window are remade by init for each test.
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TTestDaYin> fWin;
    TReportData fData;
    TReportFunctions fFunctions;
    QTemporaryDir fDir;
    // Read once in initTestCase. The window's MuBanMin is set to it, so saves from the designer go
    // back to this record.
    QString fBh;   // the default sales voucher template
};

// The template store must hold exactly one XsdMb template. fData gives the designer 3 sample
// lines.
void TstMuBanSheJi::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QVERIFY(fZt->Dm().ConToDyMbDb());
    QVector<QVector<QVariant>> rows;
    QVERIFY(MuBanKu()->Exec(QStringLiteral("select bh from dymb where mblx = 'XsdMb'"), nullptr, &rows));
    QCOMPARE(rows.size(), 1);
    fBh = rows[0][0].toString();
    FillSampleData(QStringLiteral("XsdMb"), fData, 3);
}

void TstMuBanSheJi::init()
{
    fRec = std::make_unique<TDialogRecorder>();
    // Grants every right, with 20 extra positions, so that designNeedsRight can switch a single
    // position off.
    CurUser.QuanXian = QString(kQuanXianCount + 20, u'1');
    QFile f(ZtInfo.Path + kMbTempFile);
    // Truncates the temp template file and rewrites it from the store before each test, so edits
    // from an earlier test do not leak.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(StoredMb());
    f.close();
    fWin = std::make_unique<TTestDaYin>();
    fWin->MuBanLeiXin = QStringLiteral("XsdMb");
    fWin->MuBanMin = fBh;
    fWin->MuBanFile = f.fileName();
    fWin->ChuShiZhi();
    FillSampleData(QStringLiteral("XsdMb"), fWin->Data(), 3);
    // Every test starts from a shown preview of the stored template.
    QVERIFY(fWin->ShowReport());
}

void TstMuBanSheJi::cleanup()
{
    // Clears the hook so that one test's modal handler cannot run in the next test. The window is
    // destroyed before the recorder.
    TFrmBase::ModalHook = nullptr;
    fWin.reset();
    fRec.reset();
}

QByteArray TstMuBanSheJi::StoredMb()
{
    QVector<QVector<QVariant>> rows;
    // Returns an empty array when the query fails or finds no row, because value(0) defaults.
    if (!MuBanKu()->Exec(QStringLiteral("select mb from dymb where bh = '") + fBh + u'\'', nullptr, &rows)) return {};
    return rows.value(0).value(0).toByteArray();
}

std::unique_ptr<TFrmMuBanSheJi> TstMuBanSheJi::Designer()
{
    const QString file = fDir.filePath(QStringLiteral("d.fr3"));
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(file);
    QFile::copy(ZtInfo.Path + kMbTempFile, file);
    // The designer works on this copy, so these tests never touch the template store.
    auto d = std::make_unique<TFrmMuBanSheJi>(file, fData, fFunctions);
    return d;
}

void TstMuBanSheJi::designNeedsRight()
{
    // Rights are stored 1-based in the string, so this position is kQxDaYinMuBan - 1. Setting it
    // to '0' removes the template-management right.
    CurUser.QuanXian[kQxDaYinMuBan - 1] = u'0';
    bool opened = false;
    // Reports whether any modal form opens.
    TFrmBase::ModalHook = [&](TFrmBase&) { opened = true; };
    // btn3 asks to open the designer. Without the right, only the permission message appears.
    fWin->btn3->click();
    QVERIFY(!opened);
    QCOMPARE(fRec->Texts(), QStringList{"此操作需要：打印模板管理 权限！"});
}

void TstMuBanSheJi::closeWithoutSaving_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("untouched") << false;
    QTest::newRow("edited, not saved") << true;
}

void TstMuBanSheJi::closeWithoutSaving()
{
    QFETCH(bool, edit);
    const QByteArray before = StoredMb();
    QVERIFY(!before.isEmpty());
    // Answers No to the save prompt.
    fRec->YesNoAnswers = {false};   // "是否保存？" No
    bool opened = false;
    // Runs while the designer is modal: it optionally edits the first object of band 0, then
    // closes.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& d = static_cast<TFrmMuBanSheJi&>(f);
        opened = true;
        if (edit) d.Edit([](TReportTemplate& t) { t.Bands[0].Objects[0].Text = QStringLiteral("改过的标题"); });
        d.btnClose->click();
    };
    fWin->btn3->click();
    QVERIFY(opened);
    // The save prompt appears only when the template was edited.
    QCOMPARE(fRec->Texts(), edit ? QStringList{"模板已被修改，是否保存？"} : QStringList());
    // The store and the window's file both keep their old bytes.
    QCOMPARE(StoredMb(), before);
    QCOMPARE(ReadAll(fWin->MuBanFile), before);
}

void TstMuBanSheJi::editSaved()
{
    const QString title = QStringLiteral("前进五金销货单");
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& d = static_cast<TFrmMuBanSheJi&>(f);
        QVERIFY(d.IsLoaded());
        // Replaces every object whose text equals the template's title.
        d.Edit([&](TReportTemplate& t) {
            for (TReportBand& b : t.Bands)
                for (TReportObject& o : b.Objects)
                    if (o.Text == t.Title) o.Text = title;
        });
        QVERIFY(d.Modified());
        d.btnSave->click();
        // Saving clears the Modified flag.
        QVERIFY(!d.Modified());
        d.btnClose->click();
    };
    fWin->btn3->click();
    // Closing after a save asks nothing.
    QVERIFY(fRec->Shown.isEmpty());
    const QByteArray saved = ReadAll(fWin->MuBanFile);
    QVERIFY(saved.contains(title.toUtf8()));
    // The saved bytes went both to the window's file and to the store record fBh.
    QCOMPARE(StoredMb(), saved);
    // the preview shows the new template
    bool shown = false;
    // Rendered from the saved template once the designer closes.
    for (const TPreparedPage& p : fWin->Prepared().Pages)
        for (const TPageItem& it : p.Items) shown = shown || it.Text == title;
    QVERIFY(shown);
}

void TstMuBanSheJi::objects()
{
    auto d = Designer();
    const TReportTemplate original = d->MuBan();
    // A freshly loaded designer has nothing to undo.
    QVERIFY(!d->CanUndo());
    // a text in the selected band, edited through the property panel
    d->Select(1);
    d->btnText->click();
    QCOMPARE(d->SelectedBand(), 1);
    const int o = d->SelectedObject();
    QCOMPARE(o, d->MuBan().Bands[1].Objects.size() - 1);
    QCOMPARE(d->pgcShuXing->currentIndex(), 1);
    d->edtText->setText(QStringLiteral("[<主表.\"单据编号\">]"));
    // Emitted by hand because setText does not emit editingFinished, and the text is committed on
    // that signal.
    Q_EMIT d->edtText->editingFinished();
    d->chkBold->setChecked(true);
    // Alignment index 2 is Right and format index 1 is Number, as the checks below show.
    d->cbbHAlign->setCurrentIndex(2);
    d->chkFrameB->setChecked(true);
    d->cbbFormat->setCurrentIndex(1);
    d->spnWidth->setValue(55);
    const TReportObject& t = d->MuBan().Bands[1].Objects[o];
    QCOMPARE(t.Text, QStringLiteral("[<主表.\"单据编号\">]"));
    QVERIFY(t.Font.Bold);
    QCOMPARE(t.HAlign, THAlign::Right);
    QCOMPARE(t.Frame, quint8(fsBottom));
    QCOMPARE(t.Format.Kind, TValueFormat::TKind::Number);
    QCOMPARE(t.Width, 55.0);
    // a picture from a file, its height from the picture's proportions; nothing when cancelled
    // or not a picture
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString png = fDir.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(png));
    // The first picture click gets the PNG. The second gets the template file, which is not a
    // picture and gives the message. The third gets no answer, which cancels and adds nothing.
    fRec->FileAnswers = {png, fDir.filePath(QStringLiteral("d.fr3"))};
    d->btnPicture->click();
    QCOMPARE(d->MuBan().Bands[1].Objects.last().Kind, TObjectKind::Picture);
    // The height follows the picture's 200 by 100 proportions.
    QCOMPARE(d->MuBan().Bands[1].Objects.last().Height, 15.0);
    QVERIFY(!d->MuBan().Bands[1].Objects.last().Picture.isEmpty());
    d->btnPicture->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("不是可用的图片文件！"));
    d->btnPicture->click();
    // a line and a rectangle
    d->btnLine->click();
    d->btnRect->click();
    // Four new objects: the text, the picture, the line and the rectangle. The failed and
    // cancelled picture clicks add none.
    QCOMPARE(d->MuBan().Bands[1].Objects.size(), original.Bands[1].Objects.size() + 4);
    QCOMPARE(d->MuBan().Bands[1].Objects.last().Kind, TObjectKind::Rect);
    // each step undoes on its own, back to the file's template
    d->btnDelete->click();
    QCOMPARE(d->MuBan().Bands[1].Objects.last().Kind, TObjectKind::Line);
    d->btnUndo->click();
    QCOMPARE(d->MuBan().Bands[1].Objects.last().Kind, TObjectKind::Rect);
    d->btnRedo->click();
    QCOMPARE(d->MuBan().Bands[1].Objects.last().Kind, TObjectKind::Line);
    while (d->CanUndo()) d->Undo();
    // Undoing every step gives the file's template back byte for byte, and Modified is false
    // again.
    QCOMPARE(d->MuBan().Serialise(), original.Serialise());
    QVERIFY(!d->Modified());
    // what is saved loads back the same, the picture too
    for (int i = 0; i < 8; ++i) d->Redo();   // the text, its six properties, the picture
    QCOMPARE(d->MuBan().Bands[1].Objects.last().Kind, TObjectKind::Picture);
    // Saves to d.fr3. The reloaded template must serialise the same as the designer's.
    QVERIFY(d->Save());
    TReportTemplate back;
    QVERIFY(back.LoadFile(fDir.filePath(QStringLiteral("d.fr3"))));
    QCOMPARE(back.Serialise(), d->MuBan().Serialise());
    // a barcode: of the product's code by default, its kind, text line and code edited
    d->btnBarcode->click();
    const int b = d->SelectedObject();
    QCOMPARE(d->MuBan().Bands[1].Objects[b].Kind, TObjectKind::Barcode);
    // A new barcode takes the product's barcode field as its text, with automatic symbology.
    QCOMPARE(d->edtText->text(), QStringLiteral("[<主表.\"条码\">]"));
    QCOMPARE(d->cbbSymbology->currentText(), QStringLiteral("自动"));
    // For barcodes the symbology and the text are editable, and the bold box is disabled.
    QVERIFY(d->cbbSymbology->isEnabled() && d->edtText->isEnabled() && !d->chkBold->isEnabled());
    // The combo order follows the TBarcodeKind values.
    d->cbbSymbology->setCurrentIndex(int(TBarcodeKind::Qr));
    // Unticking the text line sets HideText.
    d->chkBarcodeText->setChecked(false);
    d->edtText->setText(QStringLiteral("[<主表.\"单据编号\">]"));
    Q_EMIT d->edtText->editingFinished();
    const TReportObject& code = d->MuBan().Bands[1].Objects[b];
    QCOMPARE(code.Symbology, TBarcodeKind::Qr);
    QVERIFY(code.HideText);
    QCOMPARE(code.Text, QStringLiteral("[<主表.\"单据编号\">]"));
    // The canvas must paint with the barcode in place.
    QVERIFY(!static_cast<QWidget*>(d->findChild<QScrollArea*>("scrlCanvas")->widget())->grab().isNull());
    QVERIFY(d->Save());
    QVERIFY(back.LoadFile(fDir.filePath(QStringLiteral("d.fr3"))));
    QCOMPARE(back.Serialise(), d->MuBan().Serialise());
}

void TstMuBanSheJi::mouseAndKeys()
{
    auto d = Designer();
    d->resize(1280, 900);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    d->Select(0);
    d->btnText->click();
    const int b = d->SelectedBand(), o = d->SelectedObject();
    auto obj = [&] { return d->MuBan().Bands[b].Objects[o]; };
    QCOMPARE(obj().Left, 0.0);
    QWidget* canvas = d->findChild<QWidget*>(QStringLiteral("pnlCanvas"));
    QVERIFY(canvas);
    // the object's centre on the canvas: find it by clicking where it is drawn
    const double px = 4;
    const int top = 16 + 18 + qRound(obj().Top * px);   // margin, strip
    // The object's centre: 16 px margin plus half its width at 4 px per mm, and the same
    // vertically below the strip.
    const QPoint start(16 + qRound(obj().Width * px / 2), top + qRound(obj().Height * px / 2));
    // Nothing is selected, so the press alone must find the object.
    d->Select(-1);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(d->SelectedObject(), o);
    QTest::mouseMove(canvas, start + QPoint(41, 9));   // 10.25 mm, 2.25 mm: snapped to the 1 mm grid
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, start + QPoint(41, 9));
    // 41 px is 10.25 mm, which snaps to 10. 9 px is 2.25 mm, which snaps to 2.
    QCOMPARE(obj().Left, 10.0);
    QCOMPARE(obj().Top, 2.0);
    // keys: arrows move by the grid, with Shift they resize, Delete removes
    canvas->setFocus();
    const double w = obj().Width;
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    // Right moved the object by 1 mm, and Shift+Right widened it by 1 mm.
    QCOMPARE(obj().Left, 11.0);
    QCOMPARE(obj().Width, w + 1);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z undoes only the last step, the resize, so the move stays.
    QCOMPARE(obj().Width, w);
    const int count = d->MuBan().Bands[b].Objects.size();
    QTest::keyClick(canvas, Qt::Key_Delete);
    QCOMPARE(d->MuBan().Bands[b].Objects.size(), count - 1);
    // dragging a band's bottom edge changes its height
    const double h = d->MuBan().Bands[0].Height;
    // The band's bottom edge: margin, strip, then the band height at 4 px per mm. x = 100 is an
    // arbitrary point along it.
    const QPoint edge(100, 16 + 18 + qRound(h * px));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, edge);
    // A press on the edge selects the band and no object.
    QCOMPARE(d->SelectedBand(), 0);
    QCOMPARE(d->SelectedObject(), -1);
    QTest::mouseMove(canvas, edge + QPoint(0, 20));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, edge + QPoint(0, 20));
    // 20 px is 5 mm. The new height is rounded to whole millimetres.
    QCOMPARE(d->MuBan().Bands[0].Height, std::round(h + 5));
}

void TstMuBanSheJi::bands()
{
    auto d = Designer();
    // The band kinds by name, in template order.
    const auto kinds = [&] {
        QStringList k;
        for (const TReportBand& b : d->MuBan().Bands) k << BandKindName(b.Kind);
        return k;
    };
    const QStringList before = kinds();
    // a data band after the selected one, bound to a dataset; a title goes to the top
    int data = before.indexOf(QStringLiteral("Data"));
    QVERIFY2(data > 0, qPrintable(before.join(u' ')));
    d->Select(data);
    // Inserts a Footer right after the selected Data band, selects it and shows the band property
    // page, index 2.
    d->findChild<QAction*>(QStringLiteral("mniBandFooter"))->trigger();
    QCOMPARE(d->SelectedBand(), data + 1);
    QCOMPARE(kinds().at(data + 1), QStringLiteral("Footer"));
    QCOMPARE(d->pgcShuXing->currentIndex(), 2);
    d->cbbDataSet->setCurrentText(kDsConBiao);
    // The data-set combo is editable, and the choice is committed when its line edit finishes
    // editing.
    Q_EMIT d->cbbDataSet->lineEdit()->editingFinished();
    d->spnBandHeight->setValue(12);
    QCOMPARE(d->MuBan().Bands[data + 1].DataSet, kDsConBiao);
    QCOMPARE(d->MuBan().Bands[data + 1].Height, 12.0);
    d->AddBand(TBandKind::ReportTitle);
    // A report title always goes first, and a page footer last, whatever is selected.
    QCOMPARE(kinds().first(), QStringLiteral("ReportTitle"));
    d->AddBand(TBandKind::PageFooter);
    QCOMPARE(kinds().last(), QStringLiteral("PageFooter"));
    d->Select(kinds().indexOf(QStringLiteral("Data")));
    // A failed screenshot fails the test.
    if (!SaveScreenshot(*d, "template-designer.png")) QFAIL("screenshot");
    // the template stays valid and renders
    QVERIFY(d->Save());
    TReportTemplate t;
    QString error;
    // The reload error, if any, is shown on failure.
    QVERIFY2(t.LoadFile(fDir.filePath(QStringLiteral("d.fr3")), &error), qPrintable(error));
    d->Select(0);
    d->btnDelBand->click();
    // The Footer, the ReportTitle and the PageFooter were added, and the ReportTitle at index 0
    // was deleted: before + 2.
    QCOMPARE(kinds().size(), before.size() + 2);
}

void TstMuBanSheJi::tree()
{
    auto d = Designer();
    QTreeWidget* tree = d->TrvShuJu;
    // The first item anywhere in the tree whose column 0 matches exactly, or null.
    const auto found = [&](const QString& text) {
        const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return items.isEmpty() ? nullptr : items.first();
    };
    QVERIFY(found(kDsConBiao));
    QVERIFY(found(kDsXiTonSeZhi));
    QTreeWidgetItem* decl = found(QStringLiteral("function f数字转大写金额(xx: extended): string;"));
    QVERIFY(decl);
    // A function's column 1 holds its description. The function is listed under the
    // report-function category.
    QCOMPARE(decl->text(1), QStringLiteral("数字到大写金额"));
    QCOMPARE(decl->parent()->text(0), kReportFunctionCategory);
    // double-click inserts into the selected text
    d->Select(0);
    d->btnText->click();
    // The new text is emptied first, so the inserts below are its whole content.
    d->edtText->setText(QString());
    Q_EMIT d->edtText->editingFinished();
    QTreeWidgetItem* gsm = nullptr;
    // Searches the system-settings node's children for the field captioned 公司名称 in column 1.
    for (int i = 0; i < found(kDsXiTonSeZhi)->childCount(); ++i)
        if (found(kDsXiTonSeZhi)->child(i)->text(1) == QStringLiteral("公司名称")) gsm = found(kDsXiTonSeZhi)->child(i);
    QVERIFY(gsm);
    // Each double-click appends to the selected text: first the field reference, then a call of
    // the function with empty brackets.
    Q_EMIT tree->itemDoubleClicked(gsm, 0);
    Q_EMIT tree->itemDoubleClicked(decl, 0);
    const QString inserted = d->MuBan().Bands[0].Objects[d->SelectedObject()].Text;
    QCOMPARE(inserted, QStringLiteral("[<系统设置.\"公司名称\">][f数字转大写金额()]"));
    // The edit box shows the same text as the object.
    QCOMPARE(d->edtText->text(), inserted);
}

void TstMuBanSheJi::undoKeepsLastSteps()
{
    auto d = Designer();
    d->Select(0);
    d->btnText->click();
    // 61 steps in all: adding the text, then 60 one-millimetre moves.
    for (int i = 0; i < 60; ++i) d->MoveSelected(1, 0);
    int undone = 0;
    while (d->CanUndo()) {
        d->Undo();
        ++undone;
    }
    // Only the last 50 steps can be undone.
    QCOMPARE(undone, 50);
    // What remains is the added text and its first 10 moves: from 0 mm to 10 mm.
    QCOMPARE(d->MuBan().Bands[0].Objects.last().Left, 10.0);
}

QTEST_MAIN(TstMuBanSheJi)
#include "tst_mubansheji.moc"
