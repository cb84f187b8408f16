/*
 * A string grid built on QTableWidget. Data cells count from 1, column 0 is the vertical header,
 * row 0 the horizontal header, and cell (0, 0) is the corner button, whose text and object are
 * kept in fields. All cells are painted through PaintCell, reached from the delegate, both headers
 * and an event filter on the corner. One in-place line editor, made on first use, lies over the
 * current cell while FEditorMode is on; it may carry an ellipsis button or a drop-down list, and
 * writes its text back through SetEditText. Keys pass between grid and editor, with FForwarding
 * keeping a key from bouncing. TMyStringGrid2 adds row numbers and alignment, and TMyStringGrid
 * adds coordinate lookups.
 */
#include "grid/MyStringGrid2.h"

#include "core/SafeCall.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <utility>

namespace {
// Error number passed with each guarded handler call.
constexpr qint64 kErrGridEvent = ErrNo::kGridEvent;

// Handlers of the owning window run inside this: nothing they throw gets out of an event.
template <class Fn>
void Guard(Fn&& fn)
{
    SafeCall(kErrGridEvent, std::forward<Fn>(fn));
}

bool IsReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool IsTab(const QKeyEvent* e)
{
    // Ctrl+Tab and Alt+Tab are not treated as Tab, so they are left to other widgets.
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A key that types a character (Enter and backspace included); Tab, Esc and Delete are keys.
bool IsCharKey(const QKeyEvent* e)
{
    // Keys with no text, such as arrows or function keys, are never characters.
    if (e->text().isEmpty()) return false;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        return true;
    }
}

QChar KeyChar(const QKeyEvent* e)
{
    // Return and keypad Enter give '\r', or '\n' with Ctrl, as KeyPress and its handler expect;
    // otherwise the first character of the text is used.
    if (IsReturn(e->key())) return QChar((e->modifiers() & Qt::ControlModifier) ? '\n' : '\r');
    return e->text().at(0);
}

const QString kIndexError = QStringLiteral("表格索引超出范围！");

// The form a widget belongs to: its tab (MDI child) or its own window.
const QWidget* FormOf(const QWidget* w)
{
    // The nearest QMdiSubWindow ancestor, or else the top-level window; the focus code compares
    // these to tell whether two widgets share a form.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(p)) return p;
    return w->window();
}

// Keeps FEditUpdate raised while the editor's own text is stored.
struct TEditUpdateLock {
    // The counter lets stores nest. While it is above 0, SetCells does not reload the editor, so
    // the text the operator is typing is not reset under the cursor.
    explicit TEditUpdateLock(int& n) : fN(n) { ++fN; }
    ~TEditUpdateLock() { --fN; }
    int& fN;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Drop-down list of the editor and its button.

class TPopupListbox : public QListWidget {
public:
    explicit TPopupListbox(TInplaceEditListMy* edit) : QListWidget(edit), FEdit(edit)
    {
        setObjectName(QStringLiteral("PickList"));
        // The parent is the editor, but Qt::Popup makes the list a window of its own that closes
        // on outside clicks.
        setWindowFlags(Qt::Popup);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setViewportMargins(1, 1, 1, 1);   // with the frame: 2 pixels each side
        setUniformItemSizes(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const int key = e->key();
        const bool alt = e->modifiers() & Qt::AltModifier;
        // Return takes the current item and Escape drops it; Alt with either is left for other
        // handling.
        if ((IsReturn(key) || key == Qt::Key_Escape) && !alt) {
            FEdit->CloseUp(key != Qt::Key_Escape);
            return;
        }
        // Alt+Up or Alt+Down closes the list and takes the item, as the same keys in the editor
        // toggle it.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && alt) {
            FEdit->CloseUp(true);
            return;
        }
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            QListWidget::keyPressEvent(e);
            return;
        default:
            // typing goes on in the editor while the list is open
            QCoreApplication::sendEvent(FEdit, e);
        }
    }

    bool event(QEvent* e) override
    {
        // A popup gets the presses made outside it; these close the list without taking the item
        // and are consumed.
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (!rect().contains(me->position().toPoint())) {
                // a press on the editor's button only closes: it must not drop the list again
                QAbstractButton* b = FEdit->EditButton();
                if (b->isVisible() && b->rect().contains(b->mapFromGlobal(me->globalPosition().toPoint())))
                    setAttribute(Qt::WA_NoMouseReplay);
                FEdit->CloseUp(false);
                return true;
            }
        }
        return QListWidget::event(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QListWidget::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton)
            FEdit->CloseUp(viewport()->rect().contains(e->position().toPoint()));
    }

    void hideEvent(QHideEvent* e) override
    {
        QListWidget::hideEvent(e);
        // CloseUp clears FListVisible before hiding, so the flag is still set only when something
        // else hid the list.
        if (FEdit->FListVisible) FEdit->CloseUp(false);   // closed by the system
    }

private:
    TInplaceEditListMy* FEdit;
};

class TEditButtonMy : public QAbstractButton {
public:
    explicit TEditButtonMy(TInplaceEditListMy* edit) : QAbstractButton(edit), FEdit(edit)
    {
        setObjectName(QStringLiteral("EditButton"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        QAbstractButton::mousePressEvent(e);
        // The list opens on press rather than on click; clicked is used only by the ellipsis style
        // (see the editor's constructor).
        if (e->button() == Qt::LeftButton && FEdit->FEditStyle == esPickList) {
            setDown(false);   // the list takes the mouse from here
            FEdit->ButtonPressed();
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = rect();
        // The drop-down button stays drawn pressed for as long as its list is open.
        const bool sunk = isDown() || (FEdit->FEditStyle == esPickList && FEdit->FListVisible);
        opt.state |= sunk ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
        const int shift = sunk ? 1 : 0;
        if (FEdit->FEditStyle == esEllipsis) {
            // three small squares, one square apart
            const int side = qMax(1, width() / 8);
            int x = (width() - 5 * side) / 2 + shift;
            const int y = (height() - side) / 2 + shift;
            for (int i = 0; i < 3; ++i, x += 2 * side) p.fillRect(x, y, side, side, Qt::black);
        } else {
            QStyleOption arrow;
            arrow.initFrom(this);
            // The arrow is inset 3 pixels and moves 1 pixel down and right when pressed.
            arrow.rect = rect().adjusted(3, 3, -3, -3).translated(shift, shift);
            style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
        }
    }

private:
    TInplaceEditListMy* FEdit;
};

// ---------------------------------------------------------------------------------------------
// Painting of data cells, fixed cells and the top-left cell.

class TGridDelegateMy : public QStyledItemDelegate {
public:
    explicit TGridDelegateMy(TCustomGridMy* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The style draws background, focus and selection without text; PaintCell then draws the
        // text in the colour for selected or normal and enabled or disabled state, at grid
        // coordinates shifted by 1.
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* st = w ? w->style() : QApplication::style();
        st->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        const QPalette::ColorGroup cg = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        const QColor c = opt.palette.color(cg, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                    : QPalette::Text);
        FGrid->PaintCell(p, index.column() + 1, index.row() + 1, option.rect, c);
    }

private:
    TCustomGridMy* FGrid;
};

class TGridHeaderMy : public QHeaderView {
public:
    TGridHeaderMy(Qt::Orientation o, TCustomGridMy* grid) : QHeaderView(o, grid), FGrid(grid)
    {
        setHighlightSections(false);
        // Header clicks do not select rows or columns.
        setSectionsClickable(false);
        // SetColWidths and SetRowHeights can then make sections as narrow as 1 pixel.
        setMinimumSectionSize(1);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid()) return;
        QStyleOptionHeader opt;
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        opt.text.clear();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
        const bool h = orientation() == Qt::Horizontal;
        // Horizontal section i is cell (i + 1, 0) and vertical section i is cell (0, i + 1).
        FGrid->PaintCell(p, h ? logicalIndex + 1 : 0, h ? 0 : logicalIndex + 1, rect,
                         palette().color(QPalette::ButtonText));
    }

private:
    TCustomGridMy* FGrid;
};

class TCornerPainterMy : public QObject {
public:
    TCornerPainterMy(TCustomGridMy* grid, QWidget* corner) : QObject(grid), FGrid(grid)
    {
        // The corner button is found in the grid's constructor; its paint events are drawn here.
        corner->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint) return false;
        auto* w = static_cast<QWidget*>(o);
        QPainter p(w);
        // the corner button is kept disabled (no select-all): draw it as the grid is
        QStyleOptionHeader opt;
        opt.initFrom(FGrid);
        opt.rect = w->rect();
        w->style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, w);
        const QPalette::ColorGroup cg = FGrid->isEnabled() ? QPalette::Normal : QPalette::Disabled;
        FGrid->PaintCell(&p, 0, 0, w->rect(), FGrid->palette().color(cg, QPalette::ButtonText));
        // Returning true skips the button's own painting.
        return true;
    }

private:
    TCustomGridMy* FGrid;
};

// ---------------------------------------------------------------------------------------------
// TStringGridStringsMy

TStringGridStringsMy::TStringGridStringsMy(TCustomGridMy* grid, int index, bool isRow)
    : fGrid(grid), fIndex(index), fIsRow(isRow)
{
}

// A row holds one cell per column, the fixed column included, and a column one cell per row.
int TStringGridStringsMy::Count() const { return fIsRow ? fGrid->ColCount() : fGrid->RowCount(); }

QString TStringGridStringsMy::Strings(int i) const
{
    return fIsRow ? fGrid->Cells(i, fIndex) : fGrid->Cells(fIndex, i);
}

void TStringGridStringsMy::SetStrings(int i, const QString& s)
{
    if (fIsRow)
        fGrid->SetCells(i, fIndex, s);
    else
        fGrid->SetCells(fIndex, i, s);
}

QVariant TStringGridStringsMy::Objects(int i) const
{
    return fIsRow ? fGrid->Objects(i, fIndex) : fGrid->Objects(fIndex, i);
}

void TStringGridStringsMy::SetObjects(int i, const QVariant& v)
{
    if (fIsRow)
        fGrid->SetObjects(i, fIndex, v);
    else
        fGrid->SetObjects(fIndex, i, v);
}

// The match ignores case and the first match is returned; no match gives -1.
int TStringGridStringsMy::IndexOf(const QString& s) const
{
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (Strings(i).compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList TStringGridStringsMy::ToStringList() const
{
    QStringList r;
    const int n = Count();
    r.reserve(n);
    for (int i = 0; i < n; ++i) r.append(Strings(i));
    return r;
}

void TStringGridStringsMy::Assign(const QStringList& list)
{
    // Extra strings in the list are ignored, and if the list is short the remaining cells keep
    // their text.
    const int n = qMin(int(list.size()), Count());
    for (int i = 0; i < n; ++i) SetStrings(i, list.at(i));
}

void TStringGridStringsMy::Assign(const TStringGridStringsMy& other)
{
    // read first: the two views may overlap
    const QStringList texts = other.ToStringList();
    QVector<QVariant> objects;
    for (int i = 0; i < texts.size(); ++i) objects.append(other.Objects(i));
    const int n = qMin(int(texts.size()), Count());
    for (int i = 0; i < n; ++i) {
        SetStrings(i, texts.at(i));
        SetObjects(i, objects.at(i));
    }
}

void TStringGridStringsMy::Clear()
{
    // Every cell of the line is cleared, text and object, the fixed cell included.
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        SetStrings(i, QString());
        SetObjects(i, QVariant());
    }
}

// ---------------------------------------------------------------------------------------------
// TInplaceEditListMy

TInplaceEditListMy::TInplaceEditListMy(TCustomGridMy* grid) : QLineEdit(grid->viewport()), FGrid(grid)
{
    // As a child of the viewport the editor scrolls and clips with the cells and takes visualRect
    // coordinates directly.
    setObjectName(QStringLiteral("InplaceEdit"));
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);   // reached through the grid, never by Tab
    // The button width starts at the style's scroll bar width.
    FButtonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    FButton = new TEditButtonMy(this);
    FButton->hide();
    connect(FButton, &QAbstractButton::clicked, this, [this] {
        if (FEditStyle == esEllipsis) DoEditButtonClick();
    });
    // Every change, including setText, comes here; TextChangedByUser drops those made while
    // FLoading is set.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { TextChangedByUser(t); });
    hide();
}

TInplaceEditListMy::~TInplaceEditListMy()
{
    if (FPickList && FPickListLoaded) FPickList->clear();
}

QListWidget* TInplaceEditListMy::PickList() const { return FPickList; }

QAbstractButton* TInplaceEditListMy::EditButton() const { return FButton; }

void TInplaceEditListMy::SetButtonWidth(int w)
{
    FButtonWidth = w;
    ApplyStyle();
}

void TInplaceEditListMy::ApplyStyle()
{
    const bool hasButton = FEditStyle != esSimple;
    // The button fills the right edge at full height, and the right text margin keeps text from
    // running under it.
    if (hasButton) FButton->setGeometry(width() - FButtonWidth, 0, FButtonWidth, height());
    FButton->setVisible(hasButton);
    FButton->update();
    setTextMargins(0, 0, hasButton ? FButtonWidth : 0, 0);
}

void TInplaceEditListMy::UpdateContents(const QString& text, TEditStyleMy style)
{
    // Any open list is closed, and the loaded items are forgotten so the next drop asks the
    // handler again for this cell.
    CloseUp(false);
    FPickListLoaded = false;
    FActiveList = nullptr;
    FEditStyle = style;
    if (style == esPickList) {
        if (!FPickList) FPickList = new TPopupListbox(this);
        FActiveList = FPickList;
    }
    ApplyStyle();
    SetTextQuietly(text);
    // All text is selected, so the first key typed replaces it.
    selectAll();
}

void TInplaceEditListMy::SetTextQuietly(const QString& text)
{
    // FLoading keeps this text from being written back to the grid, and the modified flag is
    // cleared.
    FLoading = true;
    setText(text);
    setModified(false);
    FLoading = false;
}

void TInplaceEditListMy::TextChangedByUser(const QString& text)
{
    if (FLoading) return;
    FGrid->SetEditText(text);
}

void TInplaceEditListMy::LoadPickList()
{
    if (!FPickList) FPickList = new TPopupListbox(this);
    if (FPickListLoaded) return;
    QStringList items;
    FGrid->DoGetPickListItems(items);
    FPickList->clear();
    FPickList->addItems(items);
    // An empty answer leaves the flag down, so the handler is asked again next time.
    FPickListLoaded = FPickList->count() > 0;   // an empty answer is asked again next time
}

void TInplaceEditListMy::DropDown()
{
    if (FListVisible || FEditStyle != esPickList || !FActiveList) return;
    LoadPickList();
    TPopupListbox* list = FPickList;
    list->setFont(font());
    list->setPalette(palette());

    const int n = list->count();
    const int itemH = n > 0 ? list->sizeHintForRow(0) : fontMetrics().height();
    // Rows are capped by FDropDownRows only when it is set and reached. Twelve 18-pixel items with
    // a cap of 8 give height 8 × 18 + 4 = 148 and add a scroll bar to the width; no items give
    // height 4.
    const int rows = (FDropDownRows > 0 && n >= FDropDownRows) ? FDropDownRows : n;
    const int h = rows * itemH + 4;
    int clientW = width();
    const QFontMetrics fm(list->font());
    // The list is at least as wide as the editor and widens to fit the longest item plus 8 pixels.
    for (int i = 0; i < n; ++i) clientW = qMax(clientW, fm.horizontalAdvance(list->item(i)->text()) + 8);
    const int sb = n > rows ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) : 0;

    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        // If the list would pass the bottom of the screen, it opens above the editor instead.
        if (pos.y() + h > s->availableGeometry().bottom() + 1) pos.setY(mapToGlobal(QPoint(0, 0)).y() - h);
    }
    list->setGeometry(pos.x(), pos.y(), clientW + 4 + sb, h);

    int sel = -1;
    // The item whose text exactly equals the editor text is preselected; with no match nothing is
    // selected.
    for (int i = 0; i < n && sel < 0; ++i)
        if (list->item(i)->text() == text()) sel = i;
    if (sel >= 0) {
        list->setCurrentRow(sel);
        list->scrollToItem(list->item(sel));
    } else {
        list->setCurrentItem(nullptr);
        list->clearSelection();
    }
    FListVisible = true;
    list->show();
    FButton->update();
}

void TInplaceEditListMy::CloseUp(bool accept)
{
    if (!FListVisible) return;
    FListVisible = false;
    QListWidgetItem* it = FPickList->currentItem();
    // A value is taken only when the current item is also selected; unchanged text is ignored.
    const bool selected = it && it->isSelected();
    const QString value = selected ? it->text() : QString();
    FPickList->hide();
    FButton->update();
    if (accept && selected && value != text()) {
        SetTextQuietly(value);
        setModified(true);
        // The text is loaded quietly and then passed on once, so the grid stores it and emits
        // OnSetEditText a single time.
        FGrid->SetEditText(value);
        selectAll();
    }
}

void TInplaceEditListMy::ButtonPressed()
{
    if (FListVisible)
        CloseUp(true);
    else
        DropDown();
}

void TInplaceEditListMy::DoEditButtonClick() { FGrid->DoEditButtonClick(); }

void TInplaceEditListMy::DblClick()
{
    // A connected OnDblClick takes precedence over anything the editor would do.
    if (FGrid->HasDblClickHandler()) {
        FGrid->DoDblClick();
        return;
    }
    if (FEditStyle == esEllipsis) {
        DoEditButtonClick();
    } else if (FEditStyle == esPickList) {
        LoadPickList();
        const int n = FPickList->count();
        if (n == 0) return;
        // the selection is the item showing in the cell; from none go to the first
        int cur = FPickList->currentRow();
        if (cur < 0 || FPickList->item(cur)->text() != text()) {
            cur = -1;
            for (int i = 0; i < n && cur < 0; ++i)
                if (FPickList->item(i)->text() == text()) cur = i;
        }
        // Moves to the item after the one matching the text, wrapping around: items A, B, C with
        // text C give A; with no match, cur is -1 and the first item is chosen.
        const int next = (cur + 1) % n;
        FPickList->setCurrentRow(next);
        const QString value = FPickList->item(next)->text();
        SetTextQuietly(value);
        setModified(true);
        FGrid->SetEditText(value);
        selectAll();
    }
}

bool TInplaceEditListMy::event(QEvent* e)
{
    // Tab is caught in event() because QWidget::event would use it for focus change before
    // keyPressEvent sees it; the list closes without taking an item and the grid decides.
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (IsTab(ke)) {
            CloseUp(false);
            FGrid->GridKeyDown(ke);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TInplaceEditListMy::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool alt = mods & Qt::AltModifier;
    const bool ctrl = mods & Qt::ControlModifier;

    // Alt+Up or Alt+Down opens or closes the list.
    if (FEditStyle == esPickList && (key == Qt::Key_Up || key == Qt::Key_Down) && alt) {
        ButtonPressed();
        return;
    }
    if (FListVisible) {
        if ((IsReturn(key) || key == Qt::Key_Escape) && !alt) {
            CloseUp(key != Qt::Key_Escape);
            return;
        }
        // While the list is open, vertical movement keys go to the list.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(FPickList, e);
            return;
        }
    }
    // Ctrl+Return on an ellipsis cell does the button's action.
    if (IsReturn(key) && ctrl && FEditStyle == esEllipsis) {
        DoEditButtonClick();   // the character is swallowed
        return;
    }

    // keys that move the grid's current cell
    const bool forward = FGrid->FOptions & goAlwaysShowEditor;
    const int len = text().length();
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    const bool noneOrAll = !hasSelectedText() || (selStart == 0 && selEnd == len);
    bool toGrid = false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Up, Down, PageUp and PageDown always move the grid unless Alt is held.
        toGrid = !alt;
        break;
    case Qt::Key_Left:
    case Qt::Key_Home:
        toGrid = forward && selStart == 0 && noneOrAll;
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        toGrid = forward && selEnd == len && noneOrAll;
        break;
    default:
        break;
    }
    if (toGrid) {
        FGrid->GridKeyDown(e);
        return;
    }

    // Typed characters first go through the grid's KeyPress, whose handler may change or drop
    // them.
    if (IsCharKey(e)) {
        const QChar typed = KeyChar(e);
        QChar ch = typed;
        FGrid->KeyPress(ch);
        // A null, '\r' or '\n' is consumed, so Return never reaches QLineEdit; KeyPress has
        // already toggled the editor for '\r' when needed.
        if (ch.isNull() || ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            e->accept();
            return;
        }
        // A changed character is inserted in place of the typed one; an unchanged one falls
        // through to normal editing.
        if (ch != typed) {
            insert(QString(ch));
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TInplaceEditListMy::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) DblClick();
}

void TInplaceEditListMy::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    // The button follows every change of the editor's size.
    ApplyStyle();
}

// ---------------------------------------------------------------------------------------------
// TCustomGridMy

TCustomGridMy::TCustomGridMy(QWidget* parent) : QTableWidget(parent)
{
    // Own headers, so the fixed row and column are painted through PaintCell.
    setHorizontalHeader(new TGridHeaderMy(Qt::Horizontal, this));
    setVerticalHeader(new TGridHeaderMy(Qt::Vertical, this));
    setItemDelegate(new TGridDelegateMy(this));
    // The corner button is the view's direct QAbstractButton child.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        new TCornerPainterMy(this, corner);
    // Disabled so that a click on the corner does not select everything.
    setCornerButtonEnabled(false);
    // Qt's own editors are never opened; all editing goes through the in-place editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setWordWrap(false);

    horizontalHeader()->setDefaultSectionSize(FDefaultColWidth);
    // The fixed row's height is the header's height and the fixed column's width is the vertical
    // header's width.
    horizontalHeader()->setFixedHeight(FDefaultRowHeight);
    verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    verticalHeader()->setFixedWidth(FCol0Width);

    // FColAligns is indexed by grid column, so model column k is entry k + 1, hence first + 1
    // below.
    FColAligns = {taLeftJustify};   // column 0; the model adds the others
    connect(model(), &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                FColAligns.insert(first + 1, last - first + 1, taLeftJustify);
            });
    connect(model(), &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex&, int first, int last) { FColAligns.remove(first + 1, last - first + 1); });
    // The editor follows its cell through every change of size or structure.
    auto follow = [this] { UpdateEditorGeometry(); };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, follow);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, follow);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, follow);
    connect(model(), &QAbstractItemModel::rowsInserted, this, follow);
    connect(model(), &QAbstractItemModel::columnsRemoved, this, follow);
    connect(model(), &QAbstractItemModel::columnsInserted, this, follow);
    // Focus is followed across the whole application for OnEnter and OnExit; the destructor
    // disconnects it because qApp outlives the grid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });

    setColumnCount(4);
    setRowCount(4);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
    // The first data cell becomes current, so Col() and Row() always have a cell.
    EnsureCurrent();
}

TCustomGridMy::~TCustomGridMy()
{
    disconnect(qApp, nullptr, this, nullptr);
    delete FInplaceEdit;
    FInplaceEdit = nullptr;
}

void TCustomGridMy::SetColCount(int n)
{
    // The count includes the fixed column, so SetColCount(5) makes 4 model columns; a count below
    // 1 is taken as 1, leaving no data columns.
    setColumnCount(qMax(1, n) - 1);
    EnsureCurrent();
}

void TCustomGridMy::SetRowCount(int n)
{
    setRowCount(qMax(1, n) - 1);
    EnsureCurrent();
}

int TCustomGridMy::ColWidths(int ACol) const
{
    if (ACol == 0) return FCol0Width;
    if (ACol > 0 && ACol < ColCount()) return columnWidth(ACol - 1);
    // Columns out of range report the default width.
    return FDefaultColWidth;
}

void TCustomGridMy::SetColWidths(int ACol, int w)
{
    if (w < 0) w = 0;
    if (ACol == 0) {
        FCol0Width = w;
        verticalHeader()->setFixedWidth(w);
    } else if (ACol > 0 && ACol < ColCount()) {
        setColumnWidth(ACol - 1, w);
    }
}

int TCustomGridMy::RowHeights(int ARow) const
{
    // Row 0's height is the horizontal header's height.
    if (ARow == 0) return horizontalHeader()->height();
    if (ARow > 0 && ARow < RowCount()) return rowHeight(ARow - 1);
    return FDefaultRowHeight;
}

void TCustomGridMy::SetRowHeights(int ARow, int h)
{
    if (h < 0) h = 0;
    if (ARow == 0)
        horizontalHeader()->setFixedHeight(h);
    else if (ARow > 0 && ARow < RowCount())
        setRowHeight(ARow - 1, h);
}

void TCustomGridMy::SetDefaultColWidth(int w)
{
    FDefaultColWidth = w;
    horizontalHeader()->setDefaultSectionSize(w);
    // The loop starts at 0, so the fixed column takes the new width as well.
    for (int c = 0; c < ColCount(); ++c) SetColWidths(c, w);
}

void TCustomGridMy::SetDefaultRowHeight(int h)
{
    FDefaultRowHeight = h;
    verticalHeader()->setDefaultSectionSize(h);
    // The loop starts at 0, so the header row takes the new height as well.
    for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, h);
}

void TCustomGridMy::SetOptions(TGridOptions o)
{
    // Row select and an always-open editor exclude each other; row select wins.
    if (o & goRowSelect) o &= ~TGridOptions(goAlwaysShowEditor);
    FOptions = o;
    // A single flag draws both vertical and horizontal lines.
    setShowGrid(o & (goVertLine | goHorzLine));
    setSelectionBehavior((o & goRowSelect) ? SelectRows : SelectItems);
    setSelectionMode((o & goRangeSelect) ? ContiguousSelection : SingleSelection);
    horizontalHeader()->setSectionResizeMode((o & goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode((o & goRowSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    setTabKeyNavigation(o & goTabs);
    // The editor is hidden when editing is off or row select is on, and shown at once when it must
    // always be open.
    if (!(o & goEditing) || (o & goRowSelect))
        HideEditor();
    else if ((o & goAlwaysShowEditor) && !FEditorMode)
        ShowEditor();
}

void TCustomGridMy::SetDefaultDrawing(bool on)
{
    FDefaultDrawing = on;
    viewport()->update();
}

QString TCustomGridMy::Cells(int ACol, int ARow) const
{
    // Reads out of range give an empty string, where writes throw; a cell with no item is empty
    // too.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return QString();
    if (ACol == 0 && ARow == 0) return FCornerText;
    const QTableWidgetItem* it = ARow == 0   ? horizontalHeaderItem(ACol - 1)
                                 : ACol == 0 ? verticalHeaderItem(ARow - 1)
                                             : item(ARow - 1, ACol - 1);
    return it ? it->text() : QString();
}

namespace {
// The item holding cell (c, r), made when missing; not for the top-left cell.
QTableWidgetItem* CellItem(QTableWidget* t, int c, int r)
{
    // Items are made on the first write, so cells never written need no item.
    if (r == 0) {
        if (!t->horizontalHeaderItem(c - 1)) t->setHorizontalHeaderItem(c - 1, new QTableWidgetItem);
        return t->horizontalHeaderItem(c - 1);
    }
    if (c == 0) {
        if (!t->verticalHeaderItem(r - 1)) t->setVerticalHeaderItem(r - 1, new QTableWidgetItem);
        return t->verticalHeaderItem(r - 1);
    }
    if (!t->item(r - 1, c - 1)) t->setItem(r - 1, c - 1, new QTableWidgetItem);
    return t->item(r - 1, c - 1);
}
} // namespace

void TCustomGridMy::SetCells(int ACol, int ARow, const QString& s)
{
    // Writing out of range throws EInvalidGridOperationMy.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) throw EInvalidGridOperationMy(kIndexError);
    if (ACol == 0 && ARow == 0) {
        FCornerText = s;
        if (QWidget* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) corner->update();
    } else {
        QTableWidgetItem* it = CellItem(this, ACol, ARow);
        // Equal text is not set again, so no change signal fires.
        if (it->text() != s) it->setText(s);
    }
    // A cell changed by code under the open editor reloads the editor; stores made by the editor
    // itself are excluded through FEditUpdate.
    if (FEditUpdate == 0 && EditorOn(ACol, ARow)) PlaceEditor();
}

QVariant TCustomGridMy::Objects(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return QVariant();
    if (ACol == 0 && ARow == 0) return FCornerObject;
    const QTableWidgetItem* it = ARow == 0   ? horizontalHeaderItem(ACol - 1)
                                 : ACol == 0 ? verticalHeaderItem(ARow - 1)
                                             : item(ARow - 1, ACol - 1);
    // Objects are kept under Qt::UserRole of the same items as the text.
    return it ? it->data(Qt::UserRole) : QVariant();
}

void TCustomGridMy::SetObjects(int ACol, int ARow, const QVariant& v)
{
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) throw EInvalidGridOperationMy(kIndexError);
    if (ACol == 0 && ARow == 0)
        FCornerObject = v;
    else
        CellItem(this, ACol, ARow)->setData(Qt::UserRole, v);
}

void TCustomGridMy::DeleteRow(int ARow)
{
    // The fixed row 0 cannot be deleted.
    if (ARow < 1 || ARow >= RowCount()) throw EInvalidGridOperationMy(kIndexError);
    removeRow(ARow - 1);
    EnsureCurrent();
}

TAlignment TCustomGridMy::ColAligns(int ACol) const
{
    // Columns out of range report column 0's alignment.
    if (ACol < 0 || ACol >= FColAligns.size()) return FColAligns.value(0, taLeftJustify);
    return FColAligns.at(ACol);
}

void TCustomGridMy::SetColAligns(int ACol, TAlignment a)
{
    if (ACol >= 0 && ACol < FColAligns.size()) FColAligns[ACol] = a;
}

int TCustomGridMy::Col() const
{
    const QModelIndex i = currentIndex();
    // With no current cell, Col() and Row() both give 1.
    return i.isValid() ? i.column() + 1 : 1;
}

int TCustomGridMy::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

void TCustomGridMy::SetCol(int ACol) { FocusCell(ACol, Row()); }

void TCustomGridMy::SetRow(int ARow) { FocusCell(Col(), ARow); }

bool TCustomGridMy::FocusCell(int ACol, int ARow)
{
    // Fixed cells cannot take the focus and throw.
    if (ACol < 1 || ARow < 1 || ACol >= ColCount() || ARow >= RowCount()) throw EInvalidGridOperationMy(kIndexError);
    const QModelIndex idx = model()->index(ARow - 1, ACol - 1);
    // The current cell counts as a success without asking OnSelectCell.
    if (idx == currentIndex()) return true;
    if (!SelectCell(ACol, ARow)) return false;
    setCurrentIndex(idx);
    scrollTo(idx);
    // Handlers run by setCurrentIndex may move the cursor on, so the result checks where it really
    // is.
    return currentIndex() == idx;
}

QRect TCustomGridMy::CellRect(int ACol, int ARow) const
{
    // Rectangles are in the grid widget's coordinates; hidden cells and cells scrolled out of the
    // viewport give an empty QRect.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return QRect();
    const QRect vp = viewport()->geometry();
    int x, w, y, h;
    if (ACol == 0) {
        x = verticalHeader()->x();
        w = verticalHeader()->width();
    } else {
        x = vp.x() + columnViewportPosition(ACol - 1);
        w = columnWidth(ACol - 1);
        if (isColumnHidden(ACol - 1) || x + w <= vp.left() || x > vp.right()) return QRect();
    }
    if (ARow == 0) {
        y = horizontalHeader()->y();
        h = horizontalHeader()->height();
    } else {
        y = vp.y() + rowViewportPosition(ARow - 1);
        h = rowHeight(ARow - 1);
        if (isRowHidden(ARow - 1) || y + h <= vp.top() || y > vp.bottom()) return QRect();
    }
    return QRect(x, y, w, h);
}

void TCustomGridMy::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    const QRect vp = viewport()->geometry();
    int c = -1, r = -1;
    // X and Y are in the grid widget's coordinates; a point in the corner gives (0, 0).
    if (X >= verticalHeader()->x() && X < vp.left()) {
        c = 0;
    } else if (X >= vp.left() && X <= vp.right()) {
        const int k = columnAt(X - vp.left());
        if (k >= 0) c = k + 1;
    }
    if (Y >= horizontalHeader()->y() && Y < vp.top()) {
        r = 0;
    } else if (Y >= vp.top() && Y <= vp.bottom()) {
        const int k = rowAt(Y - vp.top());
        if (k >= 0) r = k + 1;
    }
    // A point outside on either axis gives (-1, -1) for both.
    if (c < 0 || r < 0) c = r = -1;
    ACol = c;
    ARow = r;
}

void TCustomGridMy::SetEditorMode(bool on)
{
    if (on)
        ShowEditor();
    else
        HideEditor();
}

bool TCustomGridMy::CanEditShow() const
{
    return (FOptions & goEditing) && !(FOptions & goRowSelect) && currentIndex().isValid();
}

void TCustomGridMy::ShowEditor()
{
    if (!CanEditShow()) return;
    FEditorMode = true;
    // The editor is placed again only when missing, hidden or over another cell.
    if (!FInplaceEdit || FInplaceIndex != currentIndex() || FInplaceEdit->isHidden()) PlaceEditor();
}

void TCustomGridMy::HideEditor()
{
    FEditorMode = false;
    // Forgetting the index makes EditorOn false for every cell.
    FInplaceIndex = QPersistentModelIndex();
    if (!FInplaceEdit || FInplaceEdit->isHidden()) return;
    const bool hadFocus = FInplaceEdit->hasFocus();
    FInplaceEdit->CloseUp(false);
    // the grid takes the focus first: a focused editor that hides hands it on to the next
    // cell (tab navigation), which would open the editor there
    if (hadFocus) setFocus();
    FInplaceEdit->hide();
}

void TCustomGridMy::SetButtonWidth(int w)
{
    FButtonWidth = w;
    // The value is kept for editors made later; 0 or less is not passed to an existing one.
    if (FInplaceEdit && w > 0) FInplaceEdit->SetButtonWidth(w);
}

void TCustomGridMy::SetDropDownRows(int n)
{
    FDropDownRows = n;
    if (FInplaceEdit && n > 0) FInplaceEdit->SetDropDownRows(n);
}

// A hook for derived grids; by default a cell draws its own text.
QString TCustomGridMy::DrawnText(int ACol, int ARow) const { return Cells(ACol, ARow); }

int TCustomGridMy::TextLeft(int, int, int, int) const { return 2; }

TEditStyleMy TCustomGridMy::GetEditStyle(int ACol, int ARow)
{
    TEditStyleMy style = esSimple;
    // Without a handler the editor has no button.
    if (OnGetEditStyle) Guard([&] { style = OnGetEditStyle(ACol, ARow); });
    return style;
}

void TCustomGridMy::PaintCell(QPainter* p, int ACol, int ARow, const QRect& rect, const QColor& textColor)
{
    // The default text is drawn clipped to the cell and centred vertically: a 24-pixel cell with a
    // 16-pixel font puts the text box at top + 4. OnDrawCell is emitted after it in any case, so
    // handlers draw over it.
    if (FDefaultDrawing) {
        const QString s = DrawnText(ACol, ARow);
        if (!s.isEmpty()) {
            p->save();
            p->setFont(font());
            p->setPen(textColor);
            p->setClipRect(rect, Qt::IntersectClip);
            const QFontMetrics fm(font());
            const int x = rect.left() + TextLeft(ACol, ARow, rect.width(), fm.horizontalAdvance(s));
            const int y = rect.top() + (rect.height() - fm.height()) / 2;
            p->drawText(x, y + fm.ascent(), s);
            p->restore();
        }
    }
    Guard([&] { Q_EMIT OnDrawCell(ACol, ARow, rect, p); });
}

bool TCustomGridMy::SelectCell(int ACol, int ARow)
{
    bool can = true;
    // Without a handler every cell may be selected.
    if (OnSelectCell) Guard([&] { can = OnSelectCell(ACol, ARow); });
    return can;
}

bool TCustomGridMy::EditorOn(int ACol, int ARow) const
{
    return FEditorMode && FInplaceEdit && FInplaceIndex.isValid() && FInplaceIndex.column() == ACol - 1 &&
           FInplaceIndex.row() == ARow - 1;
}

void TCustomGridMy::PlaceEditor()
{
    // Without a current cell the editor is hidden.
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) {
        HideEditor();
        return;
    }
    // The editor is made on demand and takes the width and row count stored before it existed.
    if (!FInplaceEdit) {
        FInplaceEdit = new TInplaceEditListMy(this);
        FInplaceEdit->setFont(font());
        if (FButtonWidth > 0) FInplaceEdit->SetButtonWidth(FButtonWidth);
        if (FDropDownRows > 0) FInplaceEdit->SetDropDownRows(FDropDownRows);
    }
    FInplaceIndex = cur;
    const int c = cur.column() + 1;
    const int r = cur.row() + 1;
    const TEditStyleMy style = GetEditStyle(c, r);
    const QString text = GetEditText(c, r);
    // GetEditStyle and GetEditText run handlers that may move the current cell or close the
    // editor, so the check is made again after them.
    if (!EditorOn(c, r)) return;   // a handler moved or closed the editor meanwhile
    FInplaceEdit->UpdateContents(text, style);
    UpdateEditorGeometry();
    FInplaceEdit->show();
    // The editor takes the focus only when the focus is already in the grid or nowhere, so it does
    // not steal it from another control.
    if (IsInside(window()->focusWidget()) || !window()->focusWidget()) FInplaceEdit->setFocus();
}

void TCustomGridMy::UpdateEditorGeometry()
{
    if (!FEditorMode || !FInplaceEdit) return;
    if (!FInplaceIndex.isValid()) {
        if (!FInplaceEdit->isHidden()) HideEditor();
        return;
    }
    // visualRect is in viewport coordinates, the same as the editor's parent.
    FInplaceEdit->setGeometry(visualRect(FInplaceIndex));
}

QString TCustomGridMy::GetEditText(int ACol, int ARow)
{
    QString s = Cells(ACol, ARow);
    // The handler may replace the cell text with what the editor should show.
    if (OnGetEditText) Guard([&] { s = OnGetEditText(ACol, ARow, s); });
    return s;
}

void TCustomGridMy::SetEditText(const QString& value)
{
    if (!FInplaceIndex.isValid()) return;
    const int c = FInplaceIndex.column() + 1;
    const int r = FInplaceIndex.row() + 1;
    // The text is stored only when it differs, under the lock so the editor is not reloaded;
    // OnSetEditText is emitted on every call, changed or not.
    if (Cells(c, r) != value) {
        TEditUpdateLock lock(FEditUpdate);
        SetCells(c, r, value);
    }
    Guard([&] { Q_EMIT OnSetEditText(c, r, value); });
}

void TCustomGridMy::GridKeyDown(QKeyEvent* e)
{
    int key = e->key();
    // OnKeyDown may return 0 to swallow the key. Any other changed key is tested only against F2
    // here; the event passed on keeps its original key.
    if (OnKeyDown) Guard([&] { key = OnKeyDown(key, e->modifiers()); });
    if (key == 0) {
        e->accept();
        return;
    }
    if (IsTab(e)) {
        e->accept();
        // Shift+Tab can arrive as Backtab or as Tab with Shift.
        const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
        // Without goTabs, Tab leaves the grid; with it, moveCursor moves the cell, so OnSelectCell
        // is asked.
        if (!(FOptions & goTabs)) {
            TabOut(!back);
            return;
        }
        const QModelIndex idx = moveCursor(back ? MovePrevious : MoveNext, e->modifiers());
        if (idx.isValid() && idx != currentIndex()) {
            setCurrentIndex(idx);
            scrollTo(idx);
        }
        return;
    }
    if (key == Qt::Key_F2 && !FEditorMode) {
        ShowEditor();
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void TCustomGridMy::KeyPress(QChar& key)
{
    if (OnKeyPress) Guard([&] { key = OnKeyPress(key); });
    // Return opens or closes the editor and is consumed, unless the editor is always open.
    if (key == QLatin1Char('\r') && !(FOptions & goAlwaysShowEditor)) {
        SetEditorMode(!FEditorMode);
        key = QChar();
    }
}

void TCustomGridMy::TabOut(bool next)
{
    QWidget* w = this;
    // Walks the focus chain, skipping widgets inside the grid and widgets of other forms, to the
    // first enabled, visible one that takes Tab focus. The bound stops a chain that never comes
    // back to the grid.
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // A chain that comes back to the grid leaves the focus where it is.
        if (!w || w == this) return;
        if (IsInside(w) || FormOf(w) != FormOf(this)) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisible()) continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

bool TCustomGridMy::IsInside(const QWidget* w) const
{
    for (; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

bool TCustomGridMy::HasDblClickHandler() const
{
    // The editor asks this so that a connected OnDblClick can take precedence.
    return isSignalConnected(QMetaMethod::fromSignal(&TCustomGridMy::OnDblClick));
}

void TCustomGridMy::DoDblClick()
{
    Guard([&] { Q_EMIT OnDblClick(); });
}

void TCustomGridMy::DoEditButtonClick()
{
    // The current cell is read before any handler runs.
    const int c = Col();
    const int r = Row();
    Guard([&] { Q_EMIT OnEditButtonClick(this, c, r); });
}

void TCustomGridMy::DoGetPickListItems(QStringList& items)
{
    const int c = Col();
    const int r = Row();
    if (OnGetPickListitems) Guard([&] { items = OnGetPickListitems(c, r); });
}

void TCustomGridMy::EnsureCurrent()
{
    if (!currentIndex().isValid() && rowCount() > 0 && columnCount() > 0) setCurrentIndex(model()->index(0, 0));
}

void TCustomGridMy::FocusChanged(QWidget*, QWidget* now)
{
    if (!now) return;
    const bool in = IsInside(now);
    // Leaving for another window or tab changes nothing, so coming back fires no OnEnter; only
    // crossing the grid's edge within the same form emits OnEnter or OnExit.
    if (!in && FormOf(now) != FormOf(this)) return;   // another window or tab: the grid keeps its place
    if (in == FFocusInside) return;
    FFocusInside = in;
    if (in)
        Guard([&] { Q_EMIT OnEnter(); });
    else
        Guard([&] { Q_EMIT OnExit(); });
}

bool TCustomGridMy::event(QEvent* e)
{
    // Tab is taken before QWidget's focus handling, so it goes through the editor forwarding
    // below.
    if (e->type() == QEvent::KeyPress && IsTab(static_cast<QKeyEvent*>(e))) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QTableWidget::event(e);
}

void TCustomGridMy::keyPressEvent(QKeyEvent* e)
{
    if (FEditorMode && FInplaceEdit && !FInplaceEdit->isHidden()) {
        // the editor has had its turn when it has the focus (the key came up from it)
        if (FInplaceEdit->hasFocus() || FForwarding) {
            e->ignore();
            return;
        }
        FForwarding = true;
        QCoreApplication::sendEvent(FInplaceEdit, e);
        FForwarding = false;
        return;
    }
    if (!IsCharKey(e)) {
        GridKeyDown(e);
        return;
    }
    const QChar c0 = e->text().at(0);
    // Return is left out because KeyPress toggles the editor for it; a printable key or backspace
    // opens the editor and is sent on to it, so the first key typed replaces the cell text.
    const bool opensEditor = !IsReturn(e->key()) && (c0 == QLatin1Char('\b') || c0.isPrint()) &&
                             (FOptions & goEditing) && !(FOptions & goRowSelect);
    if (opensEditor) {
        ShowEditor();
        if (FEditorMode && FInplaceEdit && !FInplaceEdit->isHidden()) {
            FForwarding = true;
            QCoreApplication::sendEvent(FInplaceEdit, e);
            FForwarding = false;
            return;
        }
    }
    QChar ch = KeyChar(e);
    KeyPress(ch);
    e->accept();
}

void TCustomGridMy::mousePressEvent(QMouseEvent* e)
{
    const QPoint vp = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        const QModelIndex idx = indexAt(vp);
        const bool wasCurrent = idx.isValid() && idx == currentIndex();
        // OnSelectCell is asked before Qt moves the current cell; a refusal leaves the press
        // unhandled.
        if (!idx.isValid() || wasCurrent || SelectCell(idx.column() + 1, idx.row() + 1)) {
            QTableWidget::mousePressEvent(e);
            // a click on the current cell starts editing
            if (wasCurrent && !FEditorMode && (FOptions & goEditing)) ShowEditor();
        }
    }
    e->accept();
    const QPoint g = viewport()->mapTo(this, vp);
    // OnMouseDown is emitted for every press, refused or not, with the point in grid widget
    // coordinates.
    Guard([&] { Q_EMIT OnMouseDown(e->button(), e->modifiers(), g.x(), g.y()); });
}

void TCustomGridMy::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex idx = indexAt(e->position().toPoint());
    // The double-clicked cell becomes current first; if it is refused, nothing else happens.
    if (idx.isValid() && idx != currentIndex() && !FocusCell(idx.column() + 1, idx.row() + 1)) return;
    if (idx.isValid() && CanEditShow()) {
        ShowEditor();
        if (FEditorMode && FInplaceEdit && !FInplaceEdit->isHidden()) {
            // On an editable cell the editor handles the double click, which cycles its list, runs
            // the ellipsis action or calls OnDblClick.
            FInplaceEdit->DblClick();
            return;
        }
    }
    if (HasDblClickHandler()) DoDblClick();
}

void TCustomGridMy::focusInEvent(QFocusEvent* e)
{
    QTableWidget::focusInEvent(e);
    // The focus moves on to an open editor; an always-open editor is shown on entry.
    if (FEditorMode && FInplaceEdit && !FInplaceEdit->isHidden())
        FInplaceEdit->setFocus();
    else if ((FOptions & goAlwaysShowEditor) && CanEditShow())
        ShowEditor();
}

QModelIndex TCustomGridMy::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    const QModelIndex idx = QTableWidget::moveCursor(cursorAction, modifiers);
    if (!idx.isValid() || idx == cur) return idx;
    // Every keyboard move asks OnSelectCell; a refused move keeps the current cell.
    return SelectCell(idx.column() + 1, idx.row() + 1) ? idx : cur;
}

void TCustomGridMy::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableWidget::currentChanged(current, previous);
    // While the editor is open it follows the current cell, or closes if the new cell cannot be
    // edited.
    if (!FEditorMode) return;
    if (current.isValid() && CanEditShow())
        PlaceEditor();
    else
        HideEditor();
}

void TCustomGridMy::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    // The editor must move with its cell when the contents scroll.
    UpdateEditorGeometry();
}

void TCustomGridMy::updateGeometries()
{
    QTableWidget::updateGeometries();
    UpdateEditorGeometry();
}

// ---------------------------------------------------------------------------------------------
// TMyStringGrid2

TMyStringGrid2::TMyStringGrid2(QWidget* parent) : TCustomGridMy(parent) {}

void TMyStringGrid2::SetXuHaoLieBiaoTi(const QString& s)
{
    FXuHaoLieBiaoTi = s;
    // The text drawn in the corner cell; the corner button is repainted at once.
    if (QWidget* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) corner->update();
}

void TMyStringGrid2::DelContent()
{
    // Clears the text of data cells that have items; headers and objects stay, and each write goes
    // through SetCells so the editor reloads if needed.
    for (int r = 1; r < RowCount(); ++r)
        for (int c = 1; c < ColCount(); ++c)
            if (item(r - 1, c - 1)) SetCells(c, r, QString());
}

QString TMyStringGrid2::DrawnText(int ACol, int ARow) const
{
    // Column 0 shows row numbers, and the corner shows FXuHaoLieBiaoTi instead of its stored text.
    if (ACol == 0) return ARow == 0 ? FXuHaoLieBiaoTi : QString::number(ARow);
    return Cells(ACol, ARow);
}

int TMyStringGrid2::TextLeft(int ACol, int ARow, int w, int t) const
{
    const TAlignment a = ColAligns(ACol);
    // Fixed cells and centred columns are centred and right-justified ones end 2 pixels from the
    // right: at width 80 with 30-pixel text, they start at 25 and 48.
    if (ACol == 0 || ARow == 0 || a == taCenter) return (w - t) / 2;
    if (a == taRightJustify) return w - t - 2;
    return 2;
}

// ---------------------------------------------------------------------------------------------
// TMyStringGrid

TMyStringGrid::TMyStringGrid(QWidget* parent) : TCustomGridMy(parent) {}

int TMyStringGrid::GetColByCX(int AX) const
{
    // The first column whose header rectangle holds AX, left edge included; columns scrolled out
    // give empty rectangles and are skipped, and otherwise the last column is returned.
    for (int i = 0; i <= ColCount() - 2; ++i) {
        const QRect r = CellRect(i, 0);
        if (!r.isEmpty() && r.left() <= AX && AX < r.left() + r.width()) return i;
    }
    return ColCount() - 1;
}

int TMyStringGrid::GetRowByCY(int AY) const
{
    for (int i = 0; i <= RowCount() - 2; ++i) {
        const QRect r = CellRect(0, i);
        // AY must lie strictly inside a row's span, top edge excluded; otherwise the last row is
        // returned.
        if (!r.isEmpty() && r.top() < AY && AY < r.top() + r.height()) return i;
    }
    return RowCount() - 1;
}

void TMyStringGrid::GetCellByCoordinate(int AX, int AY, int& ACol, int& ARow) const
{
    // AX and AY are in the grid widget's coordinates, the same as CellRect's.
    ACol = GetColByCX(AX);
    ARow = GetRowByCY(AY);
}
