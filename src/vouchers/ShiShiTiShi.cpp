/*
 * Implements the lookup frame: a hidden box with a close button, a column-settings button and a
 * read-only list over Cds1. The three subclasses only pick the searched table and the default
 * column set through SetKind. Searches are queued: ShiShiTiShi stores the newest text and starts a
 * zero-interval single-shot timer, and RunPending searches unless a search is running. The TDone
 * guard restarts the timer when a search ends, so only the latest text is searched. ShiShiTiShiNow
 * either narrows the rows already shown or queries through LookupSql. Hiding the frame drops the
 * queued text and the narrowing base.
 */
#include "vouchers/ShiShiTiShi.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/Log.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/HintIndexes.h"
#include "data/SuJuMuKuai.h"
#include "grid/ColInfoSet.h"
#include "report/DefaultColSets.h"
#include "grid/ListGrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrShiShiTiShi = ErrNo::kLookupHint;

const TShiShiTiShiKind kWangLaiDanWei{"wldwzl", "WangLaiDanWeiLbzdSet"};
const TShiShiTiShiKind kSangPin{"spzl", "SangPinLbzdSet"};
const TShiShiTiShiKind kYuanGon{"ygzl", "YuanGonLbzdSet"};

} // namespace

TFraShiShiTiShiBase::TFraShiShiTiShiBase(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FraShiShiTiShi"));
    hide();   // the window shows it when there is something to look up
    resize(634, 170);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240));   // sky blue
    setPalette(pal);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Grp1 = new QGroupBox(this);
    Grp1->setObjectName(QStringLiteral("Grp1"));
    lay->addWidget(Grp1);
    auto* grp = new QVBoxLayout(Grp1);
    grp->setContentsMargins(2, 2, 2, 2);
    grp->setSpacing(1);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(1);
    bar->addStretch(1);
    btn13 = new QPushButton(QStringLiteral(">>"), Grp1);
    btn13->setObjectName(QStringLiteral("btn13"));
    Btn1 = new QPushButton(QStringLiteral("×"), Grp1);
    Btn1->setObjectName(QStringLiteral("Btn1"));
    for (QPushButton* b : {btn13, Btn1}) {
        b->setFixedSize(22, 18);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    grp->addLayout(bar);
    Cds1 = new TClientDataSet(this);
    Cds1->setObjectName(QStringLiteral("Cds1"));
    DbGrd1 = new TListGrid(Grp1);
    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->SetDataSet(Cds1);
    // Both views of the list, the frozen one and the main one, select whole single rows, never
    // edit and ignore Tab.
    for (QTableView* v : {DbGrd1->View(), DbGrd1->FrozenView()}) {
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setTabKeyNavigation(false);
    }
    // With click focus on the grid and both views, the keyboard focus stays in the edit being
    // typed into; only a mouse click moves it into the frame.
    DbGrd1->setFocusPolicy(Qt::ClickFocus);
    DbGrd1->View()->setFocusPolicy(Qt::ClickFocus);
    DbGrd1->FrozenView()->setFocusPolicy(Qt::ClickFocus);
    grp->addWidget(DbGrd1, 1);

    fTimer = new QTimer(this);
    fTimer->setSingleShot(true);
    // A zero-interval single shot fires once the events already queued are handled, so several
    // keys typed in a burst end in one search of the last text.
    fTimer->setInterval(0);
    connect(fTimer, &QTimer::timeout, this, [this] { SafeCall(kErrShiShiTiShi, [&] { RunPending(); }); });
    connect(Btn1, &QPushButton::clicked, this, &QWidget::hide);
    connect(btn13, &QPushButton::clicked, this, SafeSlot(kErrShiShiTiShi, this, &TFraShiShiTiShiBase::SheZhi));
    connect(DbGrd1, &TListGrid::RowDoubleClicked, this, [this] {
        // Chosen is emitted only when there are rows, so a handler always finds a current row in
        // Cds1.
        if (!Cds1->IsEmpty()) Q_EMIT Chosen();
    });
    // Application-wide focus changes drive FocusChanged, which hides the frame when the focus
    // leaves it.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { SafeCall(kErrShiShiTiShi, [&] { FocusChanged(old, now); }); });
}

TFraShiShiTiShiBase::~TFraShiShiTiShiBase()
{
    // The column layout is written only after SetUi has loaded it, so a frame that was never set
    // up does not overwrite the file. Errors are logged instead of leaving the destructor.
    if (!fUiSet) return;
    try {
        Lbzd.SetColSortandWidthFromDbGrd(DbGrd1);
        Lbzd.SaveToFile(ColumnFile());
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrShiShiTiShi);
    }
}

void TFraShiShiTiShiBase::SetKind(const TShiShiTiShiKind& kind)
{
    // SetUi calls LbzdPro only when it is set.
    LbzdPro = ColSetProcedure(QLatin1String(kind.LbzdSet));
    Stm = QLatin1String(kind.Stm);
    fdNames = THintIndexes::Fields(Stm);
    fConfigPath = ZtInfo.Path;
    // The narrowing base is cleared so rows of an earlier kind are never narrowed for the new one.
    fWanZhengText.clear();
}

QString TFraShiShiTiShiBase::ColumnFile() const
{
    // The folder and sName are joined directly: "dir/" and "Sp" give "dir/Sp_db1.db", so
    // fConfigPath must end with a separator.
    return fConfigPath + sName + QStringLiteral("_db1.db");
}

void TFraShiShiTiShiBase::SetUi()
{
    // The default column set comes first, the saved file overlays it, and then the grid columns
    // are built from the result.
    if (LbzdPro) LbzdPro(Lbzd);
    Lbzd.SetFromFile(ColumnFile());
    Lbzd.FillDbgrdCol(DbGrd1);
    fUiSet = true;
}

QString TFraShiShiTiShiBase::ShiShiTiShiSql(const QString& text) const
{
    QString sql = Lbzd.GetSql() + QStringLiteral(" from ") + Stm + QStringLiteral(" where ");
    const QString pattern = QuotedStr(u'%' + text + u'%');
    for (const QString& f : fdNames) sql += f + QStringLiteral(" like ") + pattern + QStringLiteral(" or ");
    // Each search field gets "like '%text%'" and the parts are joined with " or ". For fields a
    // and b and the text "ab": "where a like '%ab%' or b like '%ab%' ", with the trailing "or"
    // chopped off.
    sql.chop(3);
    // a text equal to a barcode: that product first
    if (const QString key = THintIndexes::KeyField(Stm); !key.isEmpty())
        sql += QStringLiteral(" order by iif(nullif(") + key + QStringLiteral(", '') = ") + QuotedStr(text) +
               QStringLiteral(", 0, 1)");
    // The ordering puts a row whose key equals the text first. nullif turns an empty key into
    // null, so the comparison is not true and such a row sorts with the rest. The ROWS clause
    // keeps at most ShiShiTiShiHs rows.
    return sql + QStringLiteral(" rows 1 to ") + QString::number(XtszInfo.ShiShiTiShiHs);
}

QString TFraShiShiTiShiBase::LookupSql(const QString& text) const
{
    // Without Dm1 or its hint index, the database query is used.
    THintIndexes* hints = Dm1 ? Dm1->Hints() : nullptr;
    QStringList ids;
    // the typed wildcards are the database's
    if (!hints || HasWildcard(text) || !hints->Search(Stm, text, XtszInfo.ShiShiTiShiHs, ids))
        return ShiShiTiShiSql(text);
    // The ids arrive in the order the index found them; an empty list means the index answered
    // with no match.
    return ByIdSql(ids);
}

QString TFraShiShiTiShiBase::ByIdSql(const QStringList& ids) const
{
    const QString head = Lbzd.GetSql() + QStringLiteral(" from ") + Stm + QStringLiteral(" where ");
    // nothing found: the columns without a row (by key: a bare false condition reads the table)
    if (ids.isEmpty()) return head + QStringLiteral("id = '' and 1 = 0");
    // Example: for ids {"7","3"} the query reads "id in ('7','3') order by position(',' || id ||
    // ',' in ',7,3,')". Row 7 is found at position 1 and row 3 at position 3, so 7 comes first.
    // The surrounding commas stop "3" from matching inside "13".
    QStringList keys;
    for (const QString& id : ids) keys << QuotedStr(id);
    // in the order the index found them
    return head + QStringLiteral("id in (") + keys.join(u',') + QStringLiteral(") order by position(',' || id || ',' in ") +
           QuotedStr(u',' + ids.join(u',') + u',') + u')';
}

void TFraShiShiTiShiBase::ShiShiTiShi(const QString& text)
{
    // A newer text replaces the queued one. While a search runs the timer is not started, because
    // TDone restarts it when that search ends.
    fPendingText = text;
    fPending = true;
    if (!fBusy) fTimer->start();
}

void TFraShiShiTiShiBase::RunPending()
{
    if (!fPending) return;
    if (fBusy) return;   // started again when the running search ends
    // The flag is cleared before searching, so a text queued during the search shows up as pending
    // again.
    fPending = false;
    ShiShiTiShiNow(fPendingText);
}

bool TFraShiShiTiShiBase::ShiShiTiShiNow(const QString& text)
{
    fBusy = true;
    // TDone's destructor runs on every way out, including an exception from the query, so fBusy
    // never stays set and a text queued meanwhile is still searched.
    struct TDone {
        TFraShiShiTiShiBase* f;
        ~TDone()
        {
            f->fBusy = false;
            if (f->fPending) f->fTimer->start();   // keys typed meanwhile: the newest text
        }
    } done{this};
    // Narrowing reports success without any query.
    if (ZaiJieGuoZhongZhao(text)) {
        Q_EMIT Searched(text, true);
        return true;
    }
    // The base is cleared before the query, so a failed search never leaves a stale base behind.
    fWanZhengText.clear();
    QStringList data;
    const bool ok = Dm1 && Dm1->dmGetSj2({LookupSql(text)}, data, kQxWuXu);
    if (ok) {
        // The rows are replaced only when the query succeeded; after a failure the earlier rows
        // stay in place.
        Cds1->SetXmlData(data.value(0));
        Lbzd.FormatCds(*Cds1);
        // The top match is made current, so Enter or Chosen take it. The check that follows this
        // line only records a base without wildcards, because contains() cannot reproduce LIKE
        // patterns.
        DbGrd1->SetCurrentRow(0);
        // fewer rows than the limit: these are all the records that match
        if (Cds1->RecordCount() < XtszInfo.ShiShiTiShiHs && !HasWildcard(text)) fWanZhengText = text;
    } else {
        TiShiKuang(QStringLiteral("实时提示失败！"));
    }
    Q_EMIT Searched(text, ok);
    return ok;
}

bool TFraShiShiTiShiBase::ZaiJieGuoZhongZhao(const QString& text)
{
    // A text that contains the last one, when that search found every match: the records that
    // match are among the rows shown (typing on narrows the list), no need to read the table again.
    if (fWanZhengText.isEmpty() || HasWildcard(text) || !text.contains(fWanZhengText)) return false;
    // At the row limit, the earlier search may have cut off matches, so the table has to be read
    // again.
    if (Cds1->RecordCount() >= XtszInfo.ShiShiTiShiHs) return false;
    QVector<int> fields;
    for (const QString& f : fdNames) {
        const int i = Cds1->FieldIndex(f);
        // A search field missing from the rows shown cannot be checked here, so the table is read
        // again.
        if (i < 0) return false;
        fields << i;
    }
    // a row whose barcode is the text comes first: read again
    if (const QString key = THintIndexes::KeyField(Stm); !key.isEmpty())
        for (int row = 0, k = Cds1->FieldIndex(key); k >= 0 && row < Cds1->RecordCount(); ++row)
            if (Cds1->CellValue(row, k).toString() == text) return false;
    // Rows are deleted from the end, so each deletion leaves the indexes still to visit unchanged.
    // SetRecNo counts from 1, hence row + 1.
    for (int row = Cds1->RecordCount() - 1; row >= 0; --row) {
        bool match = false;
        // A row stays when any search field contains the text. Example: with the base "ab" and the
        // text "abc", a name "xabcy" stays and "abd" is deleted.
        for (int f : fields) match = match || Cds1->CellValue(row, f).toString().contains(text);
        if (match) continue;
        Cds1->SetRecNo(row + 1);
        Cds1->Delete();
    }
    DbGrd1->SetCurrentRow(0);
    // The narrowed text becomes the new base, so typing on keeps narrowing.
    fWanZhengText = text;
    return true;
}

bool TFraShiShiTiShiBase::HasWildcard(const QString& text)
{
    // These are the LIKE wildcards, so a text holding them is left to the database.
    return text.contains(u'%') || text.contains(u'_');
}

void TFraShiShiTiShiBase::hideEvent(QHideEvent* e)
{
    // a hidden frame searches nothing; the next lookup reads the table again
    fPending = false;
    fTimer->stop();
    fWanZhengText.clear();
    QFrame::hideEvent(e);
}

void TFraShiShiTiShiBase::Next()
{
    if (Cds1->IsEmpty()) return;
    // Moves down one row and stops at the last; prior stops at row 0 the same way.
    DbGrd1->SetCurrentRow(qMin(DbGrd1->CurrentRow() + 1, Cds1->RecordCount() - 1));
}

void TFraShiShiTiShiBase::prior()
{
    if (Cds1->IsEmpty()) return;
    DbGrd1->SetCurrentRow(qMax(DbGrd1->CurrentRow() - 1, 0));
}

bool TFraShiShiTiShiBase::IsFocused() const
{
    const QWidget* f = QApplication::focusWidget();
    return f && isAncestorOf(f);
}

QRect TFraShiShiTiShiBase::WeiZhi(const QRect& anchor, int width, int height, int windowHeight)
{
    // Example: an anchor at y 300, 20 high, a frame 170 high and a window 400 high give top 320.
    // Since 490 > 400, top becomes 320 − 170 − 20 = 130, and the frame ends just above the anchor.
    // The result is not clamped at 0.
    int top = anchor.y() + anchor.height();
    if (windowHeight < top + height) top = top - height - anchor.height();
    return {anchor.x(), top, width, height};
}

void TFraShiShiTiShiBase::FangZhi(const QRect& anchor, int width)
{
    // Without a parent, the height is taken just tall enough that the frame fits below: bottom()
    // is y + height − 1.
    const int windowHeight = parentWidget() ? parentWidget()->height() : anchor.bottom() + height() + 1;
    setGeometry(WeiZhi(anchor, width, height(), windowHeight));
}

void TFraShiShiTiShiBase::FangZhi(const QWidget* anchor, int width)
{
    // The anchor's origin is mapped into the parent's coordinates, the same ones the frame's
    // geometry uses.
    const QPoint p = parentWidget() ? anchor->mapTo(parentWidget(), QPoint(0, 0)) : anchor->pos();
    FangZhi(QRect(p, anchor->size()), width);
}

void TFraShiShiTiShiBase::SheZhi()
{
    // The current order and widths are taken from the grid first, so the dialog starts from what
    // is shown.
    Lbzd.SetColSortandWidthFromDbGrd(DbGrd1);
    TFrmColInfoSet d;
    d.Lbzd = &Lbzd;
    d.ShowType = Xs;
    d.ShowModal(window());
    if (!d.HasSave) return;
    // Only after a save are the columns rebuilt and the shown rows reformatted.
    Lbzd.FillDbgrdCol(DbGrd1);
    Lbzd.FormatCds(*Cds1);
}

void TFraShiShiTiShiBase::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        hide();
        // Fownered is a QPointer, so a served control that has been destroyed gets no focus call.
        if (Fownered) Fownered->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter takes the current row only when there are rows; all other keys go to QFrame.
        if (!Cds1->IsEmpty()) Q_EMIT Chosen();
        return;
    default:
        QFrame::keyPressEvent(e);
    }
}

void TFraShiShiTiShiBase::FocusChanged(QWidget* old, QWidget* now)
{
    // leaving the frame hides it, unless the focus went to the control it serves
    if (!isVisible() || !old || !now || !isAncestorOf(old)) return;
    // Moves inside the frame, and a return to the served control, keep it open.
    if (now == this || isAncestorOf(now) || now == Fownered) return;
    hide();
}

TFrmWangLaiDanWeiShiShiTiShi::TFrmWangLaiDanWeiShiShiTiShi(QWidget* parent) : TFraShiShiTiShiBase(parent)
{
    setObjectName(QStringLiteral("FrmWangLaiDanWeiShiShiTiShi"));
}

void TFrmWangLaiDanWeiShiShiTiShi::ChuShiHua()
{
    // Each subclass only chooses its descriptor; sName and SetUi remain the window's job.
    SetKind(kWangLaiDanWei);
}

TFrmSangPinShiShiTiShi::TFrmSangPinShiShiTiShi(QWidget* parent) : TFraShiShiTiShiBase(parent)
{
    setObjectName(QStringLiteral("FrmSangPinShiShiTiShi"));
}

void TFrmSangPinShiShiTiShi::ChuShiHua()
{
    SetKind(kSangPin);
}

TFrmYuanGonShiShiTiShi::TFrmYuanGonShiShiTiShi(QWidget* parent) : TFraShiShiTiShiBase(parent)
{
    setObjectName(QStringLiteral("FrmYuanGonShiShiTiShi"));
}

void TFrmYuanGonShiShiTiShi::ChuShiHua()
{
    SetKind(kYuanGon);
}
