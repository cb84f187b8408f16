/*
 * Provides a visual designer for report templates: a tree of data-set fields and report functions,
 * a scaled page canvas in the middle, and a stacked property page on the right. The
 * TReportTemplate in fMuBan is the only model. The canvas draws it and edits it by mouse and keys,
 * the property pages mirror the selection and write edits back, and edits pass through Snapshot
 * and Changed. Undo and redo keep whole serialised templates, so every step restores by parsing,
 * and Modified compares the current serialisation with the last one saved. The selection is the
 * pair fBand/fObject, where fObject -1 means the band itself.
 */
#include "print/MuBanSheJi.h"

#include "core/Dialogs.h"
#include "core/SafeCall.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "report/TiaoMaTu.h"
#include "print/DaYinBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qint64 kErrSheJi = ErrNo::kTemplateDesigner;
// fUndo keeps at most this many states; older ones are dropped from the front.
constexpr int kUndoSteps = 50;
// Snap step in mm while 对齐网格 is checked; with it off, positions round to 0.1 mm instead.
constexpr double kGridMm = 1.0;
constexpr int kStrip = 18;      // px: the caption strip above each band
constexpr int kMargin = 16;     // px around the page
constexpr int kHandle = 6;      // px: the resize handle of an object, the grip of a band's bottom edge
// Tree items holding this role carry the text that a double click inserts into the selected
// object; category nodes have no such text and insert nothing.
constexpr int kInsertRole = Qt::UserRole + 1;

// Only these three kinds are tied to a data set: only they show and edit DataSet, and AddBand
// places new bands after the last of them.
bool Bound(TBandKind k)
{
    return k == TBandKind::Header || k == TBandKind::Data || k == TBandKind::Footer;
}

QString BandCaption(const TReportBand& b)
{
    // Indexed by the enum value, so this order must match TBandKind. Callers cut the caption at
    // the full-width colon to drop the data-set part, so a data band on 主表 reads 数据 (…)：主表 and
    // becomes 数据 (…).
    static const char16_t* names[] = {u"报表标题", u"页眉", u"表头", u"数据", u"表尾", u"报表合计", u"页脚"};
    QString s = QString::fromUtf16(names[int(b.Kind)]) + QStringLiteral(" (") + BandKindName(b.Kind) + u')';
    if (Bound(b.Kind)) s += QStringLiteral("：") + b.DataSet;
    return s;
}

// Gives the prefix of new object names, such as Text5.
QString ObjectKindName(TObjectKind k)
{
    switch (k) {
    case TObjectKind::Text: return QStringLiteral("Text");
    case TObjectKind::Line: return QStringLiteral("Line");
    case TObjectKind::Rect: return QStringLiteral("Rect");
    case TObjectKind::Picture: return QStringLiteral("Picture");
    case TObjectKind::Barcode: return QStringLiteral("Barcode");
    }
    return {};
}

} // namespace

// ---- the page canvas: band strips with their objects, drawn at a fixed scale

class TMuBanCanvas : public QWidget {
public:
    // The canvas keeps no copy of the template. Every paint and hit test reads fF->fMuBan and fF's
    // selection, so Relayout must run after any change to band heights or the page width. Mouse
    // tracking lets the cursor change without a button held.
    explicit TMuBanCanvas(TFrmMuBanSheJi* f) : QWidget(f), fF(f)
    {
        setObjectName(QStringLiteral("pnlCanvas"));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }
    // Model geometry is in mm and is scaled only here. For example, a 190 mm content width gives
    // 760 px plus two 16 px margins, 792 px in all.
    static constexpr double kPx = 4;   // px per mm

    // Each band takes its caption strip plus its height. Bands of 8 mm and 20 mm give 16 + (18 +
    // 32) + (18 + 80) + 16 = 180 px.
    void Relayout()
    {
        const TReportTemplate& t = fF->fMuBan;
        int h = kMargin;
        for (const TReportBand& b : t.Bands) h += kStrip + Px(b.Height);
        setFixedSize(Px(t.Page.ContentWidth()) + 2 * kMargin, h + kMargin);
        update();
    }
    int BandTop(int band) const   // top of the band's strip
    {
        int y = kMargin;
        for (int i = 0; i < band; ++i) y += kStrip + Px(fF->fMuBan.Bands.at(i).Height);
        return y;
    }
    // The white drawing area under the band's strip; object Left and Top are measured from its
    // top-left corner.
    QRectF Body(int band) const
    {
        const TReportTemplate& t = fF->fMuBan;
        return QRectF(kMargin, BandTop(band) + kStrip, t.Page.ContentWidth() * kPx, t.Bands.at(band).Height * kPx);
    }
    // normalized, so a line with a negative width or height still yields a proper rectangle for
    // hits and for the selection frame.
    QRectF ObjRect(int band, int obj) const
    {
        const TReportObject& o = fF->fMuBan.Bands.at(band).Objects.at(obj);
        const QPointF org = Body(band).topLeft();
        return QRectF(org + QPointF(o.Left * kPx, o.Top * kPx), QSizeF(o.Width * kPx, o.Height * kPx)).normalized();
    }

protected:
    // Rounds mm to whole pixels; it is used for the widget size and band tops, while Body and
    // ObjRect keep fractions.
    static int Px(double mm) { return qRound(mm * kPx); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x90, 0x90, 0x90));
        const TReportTemplate& t = fF->fMuBan;
        for (int b = 0; b < t.Bands.size(); ++b) {
            const TReportBand& band = t.Bands.at(b);
            const QRectF body = Body(b);
            const QRectF strip(body.left(), body.top() - kStrip, body.width(), kStrip);
            // A band counts as selected only when none of its objects is, so the blue strip and an
            // object's dashed frame are never shown for the same selection.
            const bool bandSelected = fF->fBand == b && fF->fObject < 0;
            p.fillRect(strip, bandSelected ? QColor(0x33, 0x66, 0xcc) : QColor(0xd8, 0xd8, 0xe8));
            p.setPen(bandSelected ? Qt::white : Qt::black);
            QFont small = font();
            small.setPointSizeF(8);
            p.setFont(small);
            p.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, BandCaption(band));
            p.fillRect(body, Qt::white);
            // Grid() is 0 when 对齐网格 is off, so the dots disappear together with snapping.
            if (fF->Grid() > 0) {
                p.setPen(QColor(0xd0, 0xd0, 0xd0));
                // Dots are spaced five grid steps apart, 5 mm × 4 px = 20 px, not at every snap
                // step.
                const double step = fF->Grid() * kPx * 5;
                for (double x = body.left(); x <= body.right(); x += step)
                    for (double y = body.top(); y <= body.bottom(); y += step) p.drawPoint(QPointF(x, y));
            }
            // Objects paint in list order, so later ones cover earlier ones; mousePressEvent
            // searches from the end to match what is seen.
            for (int o = 0; o < band.Objects.size(); ++o) PaintObject(p, b, o);
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
            p.drawLine(body.bottomLeft(), body.bottomRight());
        }
    }

    void PaintObject(QPainter& p, int b, int o)
    {
        const TReportObject& obj = fF->fMuBan.Bands.at(b).Objects.at(o);
        const QRectF r = ObjRect(b, o);
        p.save();
        switch (obj.Kind) {
        case TObjectKind::Line: {
            // Widths under one pixel are still drawn one pixel wide.
            p.setPen(QPen(obj.Color, qMax(1.0, obj.LineWidth * kPx)));
            // A line runs from (Left, Top) by (Width, Height), so negative sizes point up or left;
            // it does not use the normalized rectangle.
            const QPointF a = Body(b).topLeft() + QPointF(obj.Left * kPx, obj.Top * kPx);
            p.drawLine(a, a + QPointF(obj.Width * kPx, obj.Height * kPx));
            break;
        }
        case TObjectKind::Picture: {
            QImage img;
            // Picture data that does not decode shows as a grey box instead.
            if (img.loadFromData(obj.Picture)) p.drawImage(r, img);
            else p.fillRect(r, QColor(0xee, 0xee, 0xee));
            break;
        }
        case TObjectKind::Barcode: {
            // the code is known only when printing: a sample of the kind, and what gives the code
            const bool qr = obj.Symbology == TBarcodeKind::Qr;
            // Fixed sample texts stand in for the unknown code. A QR sample is drawn square on the
            // rectangle's height, and other kinds stretch over the whole box. The image is faded
            // so the kind name and the code text stay readable above it.
            const QImage img = BarcodeImage(obj.Symbology, qr ? QStringLiteral("Oravel") : QStringLiteral("00000000"),
                                            false, r.height() / qMax(1.0, r.width()));
            p.setOpacity(0.35);
            p.drawImage(qr ? QRectF(r.topLeft(), QSizeF(r.height(), r.height())) : r, img);
            p.setOpacity(1);
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, BarcodeKindName(obj.Symbology) + u'\n' + obj.Text);
            p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DotLine));
            p.drawRect(r);
            break;
        }
        case TObjectKind::Rect:
        case TObjectKind::Text: {
            if (obj.Fill.isValid()) p.fillRect(r, obj.Fill);
            if (obj.Kind == TObjectKind::Text) {
                QFont f(ReportFontFamily(obj.Font.Family));
                // Points to pixels: Size × 25.4/72 mm per point × 4 px per mm, so 9 pt gives
                // qRound(12.7) = 13 px; at least 1 px.
                f.setPixelSize(qMax(1, qRound(obj.Font.Size * 25.4 / 72 * kPx)));
                f.setBold(obj.Font.Bold);
                f.setItalic(obj.Font.Italic);
                f.setUnderline(obj.Font.Underline);
                p.setFont(f);
                p.setPen(obj.Color);
                int flags = obj.HAlign == THAlign::Center ? Qt::AlignHCenter : obj.HAlign == THAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
                flags |= obj.VAlign == TVAlign::Top ? Qt::AlignTop : obj.VAlign == TVAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
                flags |= obj.WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
                p.drawText(r.adjusted(2, 0, -2, 0), flags, obj.Text);
            }
            // Objects without a frame get a dotted outline so they stay visible and clickable on
            // the white page; the outline is not part of the template.
            if (obj.Frame == 0) {
                p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DotLine));
                p.drawRect(r);
            } else {
                p.setPen(QPen(obj.FrameColor, qMax(1.0, obj.LineWidth * kPx)));
                // Frame is a bit set, so each side is drawn on its own and any mix of sides is
                // possible.
                if (obj.Frame & fsLeft) p.drawLine(r.topLeft(), r.bottomLeft());
                if (obj.Frame & fsTop) p.drawLine(r.topLeft(), r.topRight());
                if (obj.Frame & fsRight) p.drawLine(r.topRight(), r.bottomRight());
                if (obj.Frame & fsBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        }
        // The filled square sits on the bottom-right corner, the spot mousePressEvent treats as
        // the resize handle; its hit area is twice the drawn size.
        if (fF->fBand == b && fF->fObject == o) {
            p.setPen(QPen(QColor(0x00, 0x55, 0xff), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(-1, -1, 1, 1));
            p.fillRect(QRectF(r.bottomRight() - QPointF(kHandle / 2.0, kHandle / 2.0), QSizeF(kHandle, kHandle)),
                       QColor(0x00, 0x55, 0xff));
        }
        p.restore();
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        SafeCall(kErrSheJi, [&] {
            setFocus();
            if (e->button() != Qt::LeftButton) return;
            const QPointF pos = e->position();
            fDrag = None;
            fStart = pos;
            // Serialised before any drag starts, so mouseReleaseEvent can push one undo step for
            // the whole drag, or none if nothing changed.
            fBefore = fF->fMuBan.Serialise();
            const TReportTemplate& t = fF->fMuBan;
            // the selected object's handle first, then objects from the top, then band edges and bodies
            if (fF->fObject >= 0) {
                const QRectF r = ObjRect(fF->fBand, fF->fObject);
                // The hit area is 12 px square, centred on the corner. A corner at (100, 50)
                // accepts presses from (94, 44) to (106, 56).
                if (QRectF(r.bottomRight() - QPointF(kHandle, kHandle), QSizeF(2 * kHandle, 2 * kHandle)).contains(pos)) {
                    StartObjectDrag(Resize);
                    return;
                }
            }
            for (int b = 0; b < t.Bands.size(); ++b) {
                const QRectF body = Body(b);
                // A press within 3 px of a band's bottom edge starts a height drag. This is tested
                // before that band's objects, so an object touching the edge cannot be grabbed
                // there.
                if (qAbs(pos.y() - body.bottom()) <= kHandle / 2.0 && pos.x() >= body.left() && pos.x() <= body.right()) {
                    fF->Select(b);
                    fDrag = BandHeight;
                    fOrig = QRectF(0, 0, 0, t.Bands.at(b).Height);
                    return;
                }
                // The caption strip counts as part of the band, so clicking a caption selects the
                // band.
                if (!body.adjusted(0, -kStrip, 0, 0).contains(pos)) continue;
                // Searches from the last object down, so the topmost drawn object wins. The 3 px
                // slack lets thin and zero-height lines be picked.
                for (int o = t.Bands.at(b).Objects.size() - 1; o >= 0; --o)
                    if (ObjRect(b, o).adjusted(-3, -3, 3, 3).contains(pos)) {
                        fF->Select(b, o);
                        StartObjectDrag(Move);
                        return;
                    }
                // A press in a band but on no object selects the band. A press outside every band
                // leaves the selection as it was and starts no drag.
                fF->Select(b);
                return;
            }
        });
    }

    // Records the mm geometry at the start of the drag. Moves apply start plus the total pointer
    // offset rather than step by step, so snapping never adds up small errors.
    void StartObjectDrag(int how)
    {
        const TReportObject& o = fF->fMuBan.Bands.at(fF->fBand).Objects.at(fF->fObject);
        fDrag = how;
        fOrig = QRectF(o.Left, o.Top, o.Width, o.Height);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        SafeCall(kErrSheJi, [&] {
            // Offset in mm since the press; at 4 px per mm, a 10 px drag is 2.5 mm, which snaps to
            // 3 mm on the grid.
            const QPointF d = (e->position() - fStart) / kPx;
            if (fDrag == None) {
                UpdateCursor(e->position());
                return;
            }
            if (fDrag == BandHeight) {
                // Band height cannot go below 0. Relayout follows because every band below moves
                // and the widget height changes.
                fF->fMuBan.Bands[fF->fBand].Height = qMax(0.0, fF->Snap(fOrig.height() + d.y()));
                Relayout();
                return;
            }
            TReportObject* o = fF->SelectedObj();
            if (!o) return;
            if (fDrag == Move) {
                // Objects cannot be dragged past the band's left or top edge, only to 0.
                o->Left = qMax(0.0, fF->Snap(fOrig.left() + d.x()));
                o->Top = qMax(0.0, fF->Snap(fOrig.top() + d.y()));
            } else {
                // By mouse, a line can shrink to zero length; other objects keep at least 1 mm.
                const double minSize = o->Kind == TObjectKind::Line ? 0 : 1;
                o->Width = qMax(minSize, fF->Snap(fOrig.width() + d.x()));
                o->Height = qMax(minSize, fF->Snap(fOrig.height() + d.y()));
            }
            update();
        });
    }

    void mouseReleaseEvent(QMouseEvent*) override
    {
        SafeCall(kErrSheJi, [&] {
            if (fDrag == None) return;
            fDrag = None;
            // A press with no movement, or a drag back to the start, adds no undo step and keeps
            // the redo list.
            if (fF->fMuBan.Serialise() == fBefore) return;
            fF->fUndo.append(fBefore);
            if (fF->fUndo.size() > kUndoSteps) fF->fUndo.removeFirst();
            fF->fRedo.clear();
            fF->Changed();
        });
    }

    // Follows the hit order of mousePressEvent: the selected object's handle first, then any
    // band's bottom edge.
    void UpdateCursor(const QPointF& pos)
    {
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (fF->fObject >= 0) {
            const QRectF r = ObjRect(fF->fBand, fF->fObject);
            if (QRectF(r.bottomRight() - QPointF(kHandle, kHandle), QSizeF(2 * kHandle, 2 * kHandle)).contains(pos))
                shape = Qt::SizeFDiagCursor;
        }
        for (int b = 0; shape == Qt::ArrowCursor && b < fF->fMuBan.Bands.size(); ++b)
            if (qAbs(pos.y() - Body(b).bottom()) <= kHandle / 2.0) shape = Qt::SizeVerCursor;
        setCursor(shape);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        SafeCall(kErrSheJi, [&] {
            // One arrow press moves one grid step, or 0.1 mm when the grid is off or Ctrl is held.
            // Shift makes the arrows resize instead of move.
            const double step = fF->Grid() > 0 && !(e->modifiers() & Qt::ControlModifier) ? fF->Grid() : 0.1;
            const bool resize = e->modifiers() & Qt::ShiftModifier;
            double dx = 0, dy = 0;
            switch (e->key()) {
            case Qt::Key_Left: dx = -step; break;
            case Qt::Key_Right: dx = step; break;
            case Qt::Key_Up: dy = -step; break;
            case Qt::Key_Down: dy = step; break;
            // With only a band selected, Delete removes the whole band with its objects.
            case Qt::Key_Delete:
                fF->DeleteSelected();
                return;
            default:
                // Keys not handled here go to QWidget, which passes them on to the form's own
                // keyPressEvent.
                if (e->matches(QKeySequence::Undo)) fF->Undo();
                else if (e->matches(QKeySequence::Redo)) fF->Redo();
                else QWidget::keyPressEvent(e);
                return;
            }
            if (resize) fF->ResizeSelected(dx, dy);
            else fF->MoveSelected(dx, dy);
        });
    }

private:
    // Drag modes; fDrag is None from each release until the next press starts a drag.
    enum { None, Move, Resize, BandHeight };
    TFrmMuBanSheJi* fF;
    int fDrag = None;
    QPointF fStart;
    QRectF fOrig;   // mm: the object's geometry, or the band's height, when the drag began
    // Serialised template at press time, compared with the state at release.
    QByteArray fBefore;
};

// ---- the designer

TFrmMuBanSheJi::TFrmMuBanSheJi(const QString& file, const TReportData& data, const TReportFunctions& functions,
                               QWidget* parent)
    : TFrmBase(parent), fFile(file)
{
    setObjectName(QStringLiteral("FrmMuBanSheJi"));
    sName = objectName();
    setWindowTitle(QStringLiteral("设计模板"));
    // A failed load is only recorded here; ShowMuBanSheJi checks IsLoaded and shows the message.
    fLoaded = fMuBan.LoadFile(file);
    // The loaded state counts as saved, so Modified stays false until the first real edit.
    fSaved = fMuBan.Serialise();
    fDataSets = data.Names();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    // Every toolbar action runs inside SafeCall, so an exception is reported under kErrSheJi
    // instead of leaving the handler.
    auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QToolButton(tlb1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        tlb1->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, slot] { SafeCall(kErrSheJi, [&] { slot(); }); });
        return b;
    };
    btnSave = button("btnSave", QStringLiteral("保存"), [this] { Save(); });
    btnClose = button("btnClose", QStringLiteral("关闭"), [this] { Close(); });
    tlb1->addSeparator();
    btnUndo = button("btnUndo", QStringLiteral("撤销"), [this] { Undo(); });
    btnRedo = button("btnRedo", QStringLiteral("重做"), [this] { Redo(); });
    tlb1->addSeparator();
    btnText = button("btnText", QStringLiteral("文本"), [this] { AddObject(TObjectKind::Text); });
    btnLine = button("btnLine", QStringLiteral("线条"), [this] { AddObject(TObjectKind::Line); });
    btnRect = button("btnRect", QStringLiteral("矩形"), [this] { AddObject(TObjectKind::Rect); });
    btnPicture = button("btnPicture", QStringLiteral("图片"), [this] { AddObject(TObjectKind::Picture); });
    btnBarcode = button("btnBarcode", QStringLiteral("条码"), [this] { AddObject(TObjectKind::Barcode); });
    btnDelete = button("btnDelete", QStringLiteral("删除"), [this] { DeleteSelected(); });
    tlb1->addSeparator();
    btnAddBand = button("btnAddBand", QStringLiteral("添加带区"), [this] { btnAddBand->showMenu(); });
    auto* bands = new QMenu(btnAddBand);
    // One menu entry per band kind up to PageFooter. The sample band has no data set, so cutting
    // at the colon leaves only the caption.
    for (int k = 0; k <= int(TBandKind::PageFooter); ++k) {
        TReportBand sample;
        sample.Kind = TBandKind(k);
        QAction* a = bands->addAction(BandCaption(sample).section(u'：', 0, 0));
        a->setObjectName(QStringLiteral("mniBand") + BandKindName(sample.Kind));
        connect(a, &QAction::triggered, this, [this, k] { SafeCall(kErrSheJi, [&] { AddBand(TBandKind(k)); }); });
    }
    btnAddBand->setMenu(bands);
    btnAddBand->setPopupMode(QToolButton::InstantPopup);
    btnDelBand = button("btnDelBand", QStringLiteral("删除带区"), [this] { DeleteBand(); });
    chkGrid = new QCheckBox(QStringLiteral("对齐网格"), tlb1);
    chkGrid->setObjectName(QStringLiteral("chkGrid"));
    chkGrid->setChecked(true);
    tlb1->addWidget(chkGrid);
    v->addWidget(tlb1);

    auto* split = new QSplitter(this);
    TrvShuJu = new QTreeWidget(split);
    TrvShuJu->setObjectName(QStringLiteral("TrvShuJu"));
    TrvShuJu->setHeaderLabels({QStringLiteral("数据与函数"), QStringLiteral("说明")});
    FillTree(data, functions);
    connect(TrvShuJu, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { SafeCall(kErrSheJi, [&] { TreeDoubleClicked(item); }); });
    auto* scroll = new QScrollArea(split);
    scroll->setObjectName(QStringLiteral("scrlCanvas"));
    // The canvas needs the form's model and selection from its first paint, so it is given the
    // form itself rather than a copy.
    pnlCanvas = new TMuBanCanvas(this);
    scroll->setWidget(pnlCanvas);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pgcShuXing = new QStackedWidget(split);
    pgcShuXing->setObjectName(QStringLiteral("pgcShuXing"));
    pgcShuXing->addWidget(new QLabel(QStringLiteral("请选择带区或对象"), pgcShuXing));
    pgcShuXing->addWidget(ObjectPage());
    pgcShuXing->addWidget(BandPage());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    // Initial widths for tree, canvas and property pane; only the canvas stretches when the window
    // grows.
    split->setSizes({280, 760, 260});
    v->addWidget(split, 1);
    resize(1280, 800);
    // Toggling the grid only repaints; existing positions are not snapped again.
    connect(chkGrid, &QCheckBox::toggled, pnlCanvas, [this] { pnlCanvas->update(); });
    // Runs last because it touches the undo buttons, the canvas and the property stack, which must
    // all exist by then.
    Changed();
}

TFrmMuBanSheJi::~TFrmMuBanSheJi() = default;

// Every editor on this page calls ApplyProperties when it changes. ShowProperties sets fFilling
// while it loads values, so its own setValue and setChecked calls are not written back.
QWidget* TFrmMuBanSheJi::ObjectPage()
{
    auto* page = new QWidget(pgcShuXing);
    page->setObjectName(QStringLiteral("tsObject"));
    auto* form = new QFormLayout(page);
    auto line = [&](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::editingFinished, this, [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
        return e;
    };
    auto check = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, page);
        c->setObjectName(QString::fromLatin1(name));
        connect(c, &QCheckBox::toggled, this, [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
        return c;
    };
    auto number = [&](const char* name, double min, double max, int decimals) {
        auto* s = new QDoubleSpinBox(page);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(min, max);
        s->setDecimals(decimals);
        // Without keyboard tracking, typing a number sends one change when editing ends, giving
        // one undo step rather than one per digit.
        s->setKeyboardTracking(false);
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
        return s;
    };
    auto combo = [&](const char* name, const QStringList& items) {
        auto* c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
        return c;
    };
    edtText = line("edtText");
    form->addRow(QStringLiteral("文本"), edtText);
    edtFontName = line("edtFontName");
    edtFontName->setPlaceholderText(QStringLiteral("默认中文字体"));
    form->addRow(QStringLiteral("字体"), edtFontName);
    spnFontSize = number("spnFontSize", 1, 200, 1);
    form->addRow(QStringLiteral("字号"), spnFontSize);
    auto* styles = new QHBoxLayout;
    chkBold = check("chkBold", QStringLiteral("粗体"));
    chkItalic = check("chkItalic", QStringLiteral("斜体"));
    chkUnderline = check("chkUnderline", QStringLiteral("下划线"));
    for (QCheckBox* c : {chkBold, chkItalic, chkUnderline}) styles->addWidget(c);
    form->addRow(QString(), styles);
    // The combo order follows THAlign's values, since the index is cast straight to the enum both
    // ways; the same holds for TVAlign and the format combo.
    cbbHAlign = combo("cbbHAlign", {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    form->addRow(QStringLiteral("水平对齐"), cbbHAlign);
    cbbVAlign = combo("cbbVAlign", {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    form->addRow(QStringLiteral("垂直对齐"), cbbVAlign);
    auto* frame = new QHBoxLayout;
    chkFrameL = check("chkFrameL", QStringLiteral("左"));
    chkFrameT = check("chkFrameT", QStringLiteral("上"));
    chkFrameR = check("chkFrameR", QStringLiteral("右"));
    chkFrameB = check("chkFrameB", QStringLiteral("下"));
    for (QCheckBox* c : {chkFrameL, chkFrameT, chkFrameR, chkFrameB}) frame->addWidget(c);
    form->addRow(QStringLiteral("边框"), frame);
    auto* wrap = new QHBoxLayout;
    chkWordWrap = check("chkWordWrap", QStringLiteral("自动换行"));
    chkStretch = check("chkStretch", QStringLiteral("自动伸展"));
    wrap->addWidget(chkWordWrap);
    wrap->addWidget(chkStretch);
    form->addRow(QString(), wrap);
    cbbFormat = combo("cbbFormat", {QStringLiteral("无"), QStringLiteral("数字"), QStringLiteral("日期")});
    form->addRow(QStringLiteral("格式"), cbbFormat);
    spnDecimals = new QSpinBox(page);
    spnDecimals->setObjectName(QStringLiteral("spnDecimals"));
    spnDecimals->setRange(0, 4);
    connect(spnDecimals, &QSpinBox::valueChanged, this, [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
    form->addRow(QStringLiteral("小数位数"), spnDecimals);
    chkGrouping = check("chkGrouping", QStringLiteral("千位分隔"));
    form->addRow(QString(), chkGrouping);
    edtDatePattern = line("edtDatePattern");
    edtDatePattern->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("日期格式"), edtDatePattern);
    QStringList kinds;
    // Lists every kind up to Auto in enum order, so the combo index is the TBarcodeKind value.
    for (int k = 0; k <= int(TBarcodeKind::Auto); ++k) kinds << BarcodeKindName(TBarcodeKind(k));
    cbbSymbology = combo("cbbSymbology", kinds);
    form->addRow(QStringLiteral("条码类型"), cbbSymbology);
    chkBarcodeText = check("chkBarcodeText", QStringLiteral("条码下显示文字"));
    form->addRow(QString(), chkBarcodeText);
    spnLeft = number("spnLeft", 0, 2000, 1);
    spnTop = number("spnTop", 0, 2000, 1);
    // Negative sizes are allowed for lines; ApplyProperties raises them to 1 mm for the other
    // kinds.
    spnWidth = number("spnWidth", -2000, 2000, 1);
    spnHeight = number("spnHeight", -2000, 2000, 1);
    form->addRow(QStringLiteral("左(mm)"), spnLeft);
    form->addRow(QStringLiteral("上(mm)"), spnTop);
    form->addRow(QStringLiteral("宽(mm)"), spnWidth);
    form->addRow(QStringLiteral("高(mm)"), spnHeight);
    return page;
}

QWidget* TFrmMuBanSheJi::BandPage()
{
    auto* page = new QWidget(pgcShuXing);
    page->setObjectName(QStringLiteral("tsBand"));
    auto* form = new QFormLayout(page);
    lblBandKind = new QLabel(page);
    lblBandKind->setObjectName(QStringLiteral("lblBandKind"));
    form->addRow(QStringLiteral("带区"), lblBandKind);
    cbbDataSet = new QComboBox(page);
    cbbDataSet->setObjectName(QStringLiteral("cbbDataSet"));
    // Editable, so a data-set name not among fDataSets can also be typed in.
    cbbDataSet->setEditable(true);
    cbbDataSet->addItems(fDataSets);
    // activated covers picking from the list, and the line edit's editingFinished covers typing.
    connect(cbbDataSet, &QComboBox::activated, this, [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
    connect(cbbDataSet->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
    form->addRow(QStringLiteral("数据集"), cbbDataSet);
    spnBandHeight = new QDoubleSpinBox(page);
    spnBandHeight->setObjectName(QStringLiteral("spnBandHeight"));
    spnBandHeight->setRange(0, 2000);
    spnBandHeight->setDecimals(1);
    spnBandHeight->setKeyboardTracking(false);
    connect(spnBandHeight, &QDoubleSpinBox::valueChanged, this, [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
    form->addRow(QStringLiteral("高(mm)"), spnBandHeight);
    chkRepeat = new QCheckBox(QStringLiteral("每页重复"), page);
    chkRepeat->setObjectName(QStringLiteral("chkRepeat"));
    connect(chkRepeat, &QCheckBox::toggled, this, [this] { SafeCall(kErrSheJi, [this] { ApplyProperties(); }); });
    form->addRow(QString(), chkRepeat);
    return page;
}

// Builds two branches, data sets with their fields and functions grouped by category. Each leaf
// stores in kInsertRole the token a double click inserts.
void TFrmMuBanSheJi::FillTree(const TReportData& data, const TReportFunctions& functions)
{
    auto* sets = new QTreeWidgetItem(TrvShuJu, {QStringLiteral("数据集")});
    for (const QString& name : data.Names()) {
        const TReportDataSet* ds = data.Find(name);
        auto* set = new QTreeWidgetItem(sets, {name});
        for (int i = 0; ds && i < ds->FieldCount(); ++i) {
            const QString alias = ds->Alias(i);
            auto* f = new QTreeWidgetItem(
                set, {alias.isEmpty() ? ds->FieldName(i) : alias + QStringLiteral(" (") + ds->FieldName(i) + u')', alias});
            // The token uses the alias when there is one. A field je with alias 金额 in 主表 inserts
            // [<主表."金额">]; without an alias it inserts [<主表."je">].
            f->setData(0, kInsertRole, QStringLiteral("[<%1.\"%2\">]").arg(name, alias.isEmpty() ? ds->FieldName(i) : alias));
        }
    }
    auto* funcs = new QTreeWidgetItem(TrvShuJu, {QStringLiteral("函数")});
    QHash<QString, QTreeWidgetItem*> categories;
    for (const TReportFunction& f : functions.All()) {
        // A reference into the hash: the first function of a category creates its node, and later
        // ones reuse it.
        QTreeWidgetItem*& cat = categories[f.Category];
        if (!cat) cat = new QTreeWidgetItem(funcs, {f.Category});
        auto* item = new QTreeWidgetItem(cat, {f.Declaration, f.Description});
        item->setToolTip(0, f.Declaration + u'\n' + f.Description);
        // A function named Sum inserts [Sum()].
        item->setData(0, kInsertRole, QString(u'[' + f.Name + QStringLiteral("()]")));
    }
    TrvShuJu->expandToDepth(1);
    TrvShuJu->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void TFrmMuBanSheJi::TreeDoubleClicked(QTreeWidgetItem* item)
{
    const QString text = item ? item->data(0, kInsertRole).toString() : QString();
    if (!text.isEmpty()) InsertText(text);
}

double TFrmMuBanSheJi::Grid() const
{
    return chkGrid->isChecked() ? kGridMm : 0;
}

double TFrmMuBanSheJi::Snap(double mm) const
{
    const double g = Grid();
    // With the grid on, 12.6 snaps to 13; with it off, 12.64 rounds to 12.6.
    return g > 0 ? std::round(mm / g) * g : std::round(mm * 10) / 10;
}

// Compares bytes, so edits undone back to the saved state count as unmodified.
bool TFrmMuBanSheJi::Modified() const
{
    return fMuBan.Serialise() != fSaved;
}

// Null when only a band, or nothing, is selected, or when an index is out of range; callers use
// this to tell an object selection from a band selection.
TReportObject* TFrmMuBanSheJi::SelectedObj()
{
    if (fBand < 0 || fBand >= fMuBan.Bands.size()) return nullptr;
    auto& objs = fMuBan.Bands[fBand].Objects;
    return fObject >= 0 && fObject < objs.size() ? &objs[fObject] : nullptr;
}

// Out-of-range indices clear the selection instead of failing, and an object index counts only
// with a valid band.
void TFrmMuBanSheJi::Select(int band, int object)
{
    fBand = band >= 0 && band < fMuBan.Bands.size() ? band : -1;
    fObject = fBand >= 0 && object >= 0 && object < fMuBan.Bands.at(fBand).Objects.size() ? object : -1;
    ShowProperties();
    pnlCanvas->update();
}

// Called before each change: it pushes the current state and clears redo, so a new edit discards
// anything that could have been redone.
void TFrmMuBanSheJi::Snapshot()
{
    fUndo.append(fMuBan.Serialise());
    if (fUndo.size() > kUndoSteps) fUndo.removeFirst();
    fRedo.clear();
}

// Every edit path ends here. It first clamps the selection after bands or objects were removed or
// replaced by undo, then refreshes buttons, title, canvas size and property page.
void TFrmMuBanSheJi::Changed()
{
    if (fBand >= fMuBan.Bands.size()) fBand = -1;
    if (fBand < 0 || fObject >= fMuBan.Bands.at(fBand).Objects.size()) fObject = -1;
    btnUndo->setEnabled(CanUndo());
    btnRedo->setEnabled(CanRedo());
    btnDelBand->setEnabled(fBand >= 0);
    setWindowTitle(QStringLiteral("设计模板 - ") + fMuBan.Title + (Modified() ? QStringLiteral(" *") : QString()));
    pnlCanvas->Relayout();
    ShowProperties();
}

// Runs a change between Snapshot and Changed, so it becomes exactly one undo step.
void TFrmMuBanSheJi::Edit(const std::function<void(TReportTemplate&)>& change)
{
    Snapshot();
    change(fMuBan);
    Changed();
}

void TFrmMuBanSheJi::AddObject(TObjectKind kind)
{
    // Target band: the selected one, else the first data band, else band 0; with no bands at all
    // nothing is added.
    int band = fBand;
    for (int i = 0; band < 0 && i < fMuBan.Bands.size(); ++i)
        if (fMuBan.Bands.at(i).Kind == TBandKind::Data) band = i;
    if (band < 0 && !fMuBan.Bands.isEmpty()) band = 0;
    if (band < 0) {
        TiShiKuang(QStringLiteral("请先添加一个带区"));
        return;
    }
    TReportObject o;
    o.Kind = kind;
    const double h = fMuBan.Bands.at(band).Height;
    switch (kind) {
    case TObjectKind::Text:
        o.Text = QStringLiteral("文本");
        // Text height follows the band but stays within 1–6 mm, so a new text in an 8 mm band is 6
        // mm high.
        o.Height = qBound(1.0, h, 6.0);
        break;
    case TObjectKind::Line:
        o.Width = 30;
        // A new line is horizontal and 30 mm long.
        o.Height = 0;
        break;
    case TObjectKind::Rect:
        o.Width = 30;
        o.Height = qMax(1.0, h);
        break;
    case TObjectKind::Barcode:
        // The default text points at the 条码 field of 主表, and Auto leaves the symbology open.
        o.Text = QStringLiteral("[<主表.\"条码\">]");
        o.Symbology = TBarcodeKind::Auto;
        o.Width = 36;
        o.Height = qBound(1.0, h, 14.0);
        break;
    case TObjectKind::Picture: {
        const QString file = DialogHooks().OpenFileName(QStringLiteral("图片"), QStringLiteral("图片文件|*.png;*.jpg;*.jpeg"), QString());
        if (file.isEmpty()) return;
        QFile f(file);
        QImage img;
        // o.Picture keeps the file's bytes as read; the image is decoded only to check them and to
        // get the aspect ratio.
        if (!f.open(QIODevice::ReadOnly) || !img.loadFromData(o.Picture = f.readAll())) {
            TiShiKuang(QStringLiteral("不是可用的图片文件！"));
            return;
        }
        o.Width = 30;
        // Keeps the aspect ratio at 30 mm width, so a 400 × 200 px image becomes 30 × 15 mm, and
        // never less than 1 mm high.
        o.Height = img.width() > 0 ? qMax(1.0, 30.0 * img.height() / img.width()) : 30;
        break;
    }
    }
    // One more than the number of objects in the whole template, so with 4 objects the new text is
    // Text5.
    int n = 1;
    for (const TReportBand& b : fMuBan.Bands) n += int(b.Objects.size());
    o.Name = ObjectKindName(kind) + QString::number(n);
    // The snapshot comes after the picture dialog, so a cancelled or failed add leaves no undo
    // step.
    Snapshot();
    fMuBan.Bands[band].Objects.append(o);
    fBand = band;
    fObject = int(fMuBan.Bands.at(band).Objects.size()) - 1;
    Changed();
}

void TFrmMuBanSheJi::DeleteSelected()
{
    if (fBand < 0) return;
    if (fObject < 0) {
        DeleteBand();
        return;
    }
    Snapshot();
    fMuBan.Bands[fBand].Objects.removeAt(fObject);
    fObject = -1;
    Changed();
}

// Each call takes a snapshot, so every arrow press is a separate undo step.
void TFrmMuBanSheJi::MoveSelected(double dx, double dy)
{
    TReportObject* o = SelectedObj();
    if (!o) return;
    Snapshot();
    o->Left = qMax(0.0, Snap(o->Left + dx));
    o->Top = qMax(0.0, Snap(o->Top + dy));
    Changed();
}

// With only a band selected, Shift+arrows change the band height, and only dh counts.
void TFrmMuBanSheJi::ResizeSelected(double dw, double dh)
{
    if (fBand < 0) return;
    Snapshot();
    if (TReportObject* o = SelectedObj()) {
        const double minSize = o->Kind == TObjectKind::Line ? -2000 : 1;
        o->Width = qMax(minSize, Snap(o->Width + dw));
        o->Height = qMax(minSize, Snap(o->Height + dh));
    } else {
        TReportBand& b = fMuBan.Bands[fBand];
        b.Height = qMax(0.0, Snap(b.Height + dh));
    }
    Changed();
}

// New bands are 8 mm high. Bound kinds get dataSet, else the first known data set other than
// kDsXiTonSeZhi, else kDsZhuBiao.
void TFrmMuBanSheJi::AddBand(TBandKind kind, const QString& dataSet)
{
    TReportBand b;
    b.Kind = kind;
    b.Height = 8;
    if (Bound(kind)) {
        b.DataSet = dataSet;
        for (const QString& name : fDataSets)
            if (b.DataSet.isEmpty() && name != kDsXiTonSeZhi) b.DataSet = name;
        if (b.DataSet.isEmpty()) b.DataSet = kDsZhuBiao;
    }
    // page footers may stand anywhere; the others keep the order title, page header, data, summary
    const auto& bands = fMuBan.Bands;
    // titles counts only the report-title bands at the very start. With bands [title, title, data]
    // it becomes 2, so a new page header goes at index 2.
    int lastBound = -1, titles = 0, firstSummary = -1;
    for (int i = 0; i < bands.size(); ++i) {
        if (Bound(bands.at(i).Kind)) lastBound = i;
        if (bands.at(i).Kind == TBandKind::ReportSummary && firstSummary < 0) firstSummary = i;
        if (bands.at(i).Kind == TBandKind::ReportTitle && titles == i) titles = i + 1;
    }
    int at = int(bands.size());
    switch (kind) {
    case TBandKind::ReportTitle: at = 0; break;
    case TBandKind::PageHeader: at = titles; break;
    case TBandKind::PageFooter: break;
    case TBandKind::ReportSummary:
        // A summary goes right after the last bound band, or at the end when there is none.
        if (lastBound >= 0) at = lastBound + 1;
        break;
    default:
        // Other kinds go after the selected band, else after the last bound band, else before the
        // first summary, else at the end. With [title, data, summary] and nothing selected, a
        // header lands at index 2, before the summary.
        if (fBand >= 0) at = fBand + 1;
        else if (lastBound >= 0) at = lastBound + 1;
        else if (firstSummary >= 0) at = firstSummary;
    }
    Snapshot();
    fMuBan.Bands.insert(at, b);
    fBand = at;
    fObject = -1;
    Changed();
}

void TFrmMuBanSheJi::DeleteBand()
{
    if (fBand < 0) return;
    Snapshot();
    // The band and all its objects go as one undo step.
    fMuBan.Bands.removeAt(fBand);
    fBand = -1;
    fObject = -1;
    Changed();
}

// Appends at the end of the text, not at a cursor. Barcodes accept tokens too, because their text
// gives the code.
void TFrmMuBanSheJi::InsertText(const QString& text)
{
    TReportObject* o = SelectedObj();
    if (!o || (o->Kind != TObjectKind::Text && o->Kind != TObjectKind::Barcode)) {
        TiShiKuang(QStringLiteral("请先选择一个文本对象"));
        return;
    }
    Snapshot();
    o->Text += text;
    Changed();
}

// The state is parsed before any stack changes, so a snapshot that does not parse leaves both
// stacks and the template as they were; Redo works the same way in reverse.
void TFrmMuBanSheJi::Undo()
{
    if (fUndo.isEmpty()) return;
    TReportTemplate t;
    if (!t.Parse(fUndo.last())) return;
    fRedo.append(fMuBan.Serialise());
    fUndo.removeLast();
    fMuBan = t;
    Changed();
}

void TFrmMuBanSheJi::Redo()
{
    if (fRedo.isEmpty()) return;
    TReportTemplate t;
    if (!t.Parse(fRedo.last())) return;
    fUndo.append(fMuBan.Serialise());
    fRedo.removeLast();
    fMuBan = t;
    Changed();
}

bool TFrmMuBanSheJi::Save()
{
    // what is written must load again
    const QByteArray bytes = fMuBan.Serialise();
    TReportTemplate check;
    QString error;
    // The round-trip parse runs on the same bytes before SaveFile, and error carries the reason
    // from whichever step failed.
    if (!check.Parse(bytes, &error) || !fMuBan.SaveFile(fFile, &error)) {
        TiShiKuang(kMsgSaveTemplateFailed + error);
        return false;
    }
    // fSaved becomes the checked bytes, so Changed drops the * from the title and Modified turns
    // false.
    fSaved = bytes;
    Changed();
    return true;
}

// Answering no to saving closes without saving; a failed save keeps the window open.
bool TFrmMuBanSheJi::FormCloseQuery()
{
    if (!Modified()) return true;
    if (!QueRenKuang(QStringLiteral("模板已被修改，是否保存？"))) return true;
    return Save();
}

// Ctrl+Z, Y and S work anywhere in the form, including keys the canvas passes on.
void TFrmMuBanSheJi::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Undo)) Undo();
    else if (e->matches(QKeySequence::Redo)) Redo();
    else if (e->matches(QKeySequence::Save)) Save();
    else TFrmBase::keyPressEvent(e);
}

// Loads the selection into page 1 (object) or page 2 (band), or shows hint page 0. fFilling is set
// for the whole call and reset by the guard on any exit.
void TFrmMuBanSheJi::ShowProperties()
{
    fFilling = true;
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{fFilling};
    if (const TReportObject* o = SelectedObj()) {
        pgcShuXing->setCurrentIndex(1);
        const bool text = o->Kind == TObjectKind::Text;
        const bool barcode = o->Kind == TObjectKind::Barcode;
        edtText->setEnabled(text || barcode);
        for (QWidget* w : {static_cast<QWidget*>(cbbSymbology), static_cast<QWidget*>(chkBarcodeText)})
            w->setEnabled(barcode);
        // Barcode fields are loaded for every kind but enabled only for barcodes.
        cbbSymbology->setCurrentIndex(int(o->Symbology));
        chkBarcodeText->setChecked(!o->HideText);
        for (QWidget* w : std::initializer_list<QWidget*>{edtFontName, spnFontSize, chkBold, chkItalic, chkUnderline,
                                                          cbbHAlign, cbbVAlign, chkWordWrap, chkStretch, cbbFormat,
                                                          spnDecimals, chkGrouping, edtDatePattern})
            w->setEnabled(text);
        // Frame boxes apply to texts and rectangles only.
        for (QCheckBox* c : {chkFrameL, chkFrameT, chkFrameR, chkFrameB}) c->setEnabled(text || o->Kind == TObjectKind::Rect);
        edtText->setText(o->Text);
        edtFontName->setText(o->Font.Family);
        spnFontSize->setValue(o->Font.Size);
        chkBold->setChecked(o->Font.Bold);
        chkItalic->setChecked(o->Font.Italic);
        chkUnderline->setChecked(o->Font.Underline);
        cbbHAlign->setCurrentIndex(int(o->HAlign));
        cbbVAlign->setCurrentIndex(int(o->VAlign));
        chkFrameL->setChecked(o->Frame & fsLeft);
        chkFrameT->setChecked(o->Frame & fsTop);
        chkFrameR->setChecked(o->Frame & fsRight);
        chkFrameB->setChecked(o->Frame & fsBottom);
        chkWordWrap->setChecked(o->WordWrap);
        chkStretch->setChecked(o->Stretch);
        cbbFormat->setCurrentIndex(int(o->Format.Kind));
        spnDecimals->setValue(o->Format.Decimals);
        chkGrouping->setChecked(o->Format.Grouping);
        edtDatePattern->setText(o->Format.Pattern);
        spnLeft->setValue(o->Left);
        spnTop->setValue(o->Top);
        spnWidth->setValue(o->Width);
        spnHeight->setValue(o->Height);
    } else if (fBand >= 0) {
        pgcShuXing->setCurrentIndex(2);
        const TReportBand& b = fMuBan.Bands.at(fBand);
        lblBandKind->setText(BandCaption(b).section(u'：', 0, 0));
        cbbDataSet->setEnabled(Bound(b.Kind));
        cbbDataSet->setCurrentText(b.DataSet);
        spnBandHeight->setValue(b.Height);
        // Repeat can be set only on header bands.
        chkRepeat->setEnabled(b.Kind == TBandKind::Header);
        chkRepeat->setChecked(b.Repeat);
    } else {
        pgcShuXing->setCurrentIndex(0);
    }
}

void TFrmMuBanSheJi::ApplyProperties()
{
    if (fFilling) return;
    if (const TReportObject* cur = SelectedObj()) {
        // Works on a copy, reading back only the fields editable for the object's kind, so the
        // rest of the object keeps its values.
        TReportObject o = *cur;
        if (o.Kind == TObjectKind::Text) {
            o.Text = edtText->text();
            o.Font.Family = edtFontName->text().trimmed();
            o.Font.Size = spnFontSize->value();
            o.Font.Bold = chkBold->isChecked();
            o.Font.Italic = chkItalic->isChecked();
            o.Font.Underline = chkUnderline->isChecked();
            o.HAlign = THAlign(qMax(0, cbbHAlign->currentIndex()));
            o.VAlign = TVAlign(qMax(0, cbbVAlign->currentIndex()));
            o.WordWrap = chkWordWrap->isChecked();
            o.Stretch = chkStretch->isChecked();
            o.Format.Kind = TValueFormat::TKind(qMax(0, cbbFormat->currentIndex()));
            o.Format.Decimals = spnDecimals->value();
            o.Format.Grouping = chkGrouping->isChecked();
            o.Format.Pattern = edtDatePattern->text().trimmed();
        }
        if (o.Kind == TObjectKind::Barcode) {
            o.Text = edtText->text();
            o.Symbology = TBarcodeKind(qMax(0, cbbSymbology->currentIndex()));
            o.HideText = !chkBarcodeText->isChecked();
        }
        if (o.Kind == TObjectKind::Text || o.Kind == TObjectKind::Rect)
            o.Frame = quint8((chkFrameL->isChecked() ? fsLeft : 0) | (chkFrameT->isChecked() ? fsTop : 0) |
                             (chkFrameR->isChecked() ? fsRight : 0) | (chkFrameB->isChecked() ? fsBottom : 0));
        o.Left = spnLeft->value();
        o.Top = spnTop->value();
        // Sizes of non-line objects are raised to 1 mm, so typing a width of 0 gives 1.
        o.Width = o.Kind == TObjectKind::Line ? spnWidth->value() : qMax(1.0, spnWidth->value());
        o.Height = o.Kind == TObjectKind::Line ? spnHeight->value() : qMax(1.0, spnHeight->value());
        // The whole changed template is compared byte for byte with the current one, so an edit
        // that sets the same values adds no undo step.
        TReportTemplate probe = fMuBan;
        probe.Bands[fBand].Objects[fObject] = o;
        if (probe.Serialise() == fMuBan.Serialise()) return;
        Snapshot();
        fMuBan = probe;
        Changed();
    } else if (fBand >= 0) {
        TReportBand b = fMuBan.Bands.at(fBand);
        if (Bound(b.Kind)) {
            const QString ds = cbbDataSet->currentText().trimmed();
            // An empty data-set entry keeps the old name.
            if (!ds.isEmpty()) b.DataSet = ds;
        }
        b.Height = spnBandHeight->value();
        // Repeat is forced off for non-header bands, whatever the box shows.
        b.Repeat = b.Kind == TBandKind::Header && chkRepeat->isChecked();
        if (b.DataSet == fMuBan.Bands.at(fBand).DataSet && b.Height == fMuBan.Bands.at(fBand).Height &&
            b.Repeat == fMuBan.Bands.at(fBand).Repeat)
            return;
        Snapshot();
        fMuBan.Bands[fBand] = b;
        Changed();
    }
}

// Runs the designer modally on file. A file that does not load gives a message and opens no
// window; saving writes back to the same file.
void ShowMuBanSheJi(QWidget* owner, const QString& file, const TReportData& data, const TReportFunctions& functions)
{
    TFrmMuBanSheJi frm(file, data, functions, owner);
    if (!frm.IsLoaded()) {
        TiShiKuang(kMsgLoadTemplateFailed);
        return;
    }
    frm.fIsShowModal = true;
    frm.ShowModal(owner);
}
