// The editable string grids of the voucher windows (TMyStringGrid2) and of the column settings
// dialog (TMyStringGrid).
//
// Grid coordinates: Cells(ACol, ARow); row 0 holds the captions, column 0 the row numbers;
// ColCount counts column 0, RowCount counts row 0. Row 0 and column 0 are the fixed headers of
// the table; data cell (c, r) is table item (r - 1, c - 1).
//
// Text typed into the cell editor goes into the cell at every keystroke, so whatever reads the
// cells (Cells, Rows, Cols) always sees what is on screen, with or without Enter.
#pragma once
#include <QFlags>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>
#include <QVector>

#include <functional>

#include "core/AppError.h"

class QAbstractButton;
class QListWidget;
class QPainter;
class TCustomGridMy;
class TEditButtonMy;
class TPopupListbox;

enum TEditStyleMy { esSimple = 0, esEllipsis = 1, esPickList = 2 };

// Text alignment of a column.
enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

enum TGridOption : quint32 {
    goFixedVertLine = 0x0001,
    goFixedHorzLine = 0x0002,
    goVertLine = 0x0004,
    goHorzLine = 0x0008,
    goRangeSelect = 0x0010,
    goDrawFocusSelected = 0x0020,
    goRowSizing = 0x0040,
    goColSizing = 0x0080,
    goRowMoving = 0x0100,
    goColMoving = 0x0200,
    goEditing = 0x0400,
    goTabs = 0x0800,
    goRowSelect = 0x1000,
    goAlwaysShowEditor = 0x2000,
    goThumbTracking = 0x4000,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

// Writing outside the grid, or moving the current cell outside it.
class EInvalidGridOperationMy : public EAppError {
public:
    using EAppError::EAppError;
};

// One row (Rows(i)) or one column (Cols(i)) of a grid; reads and writes the grid itself.
class TStringGridStringsMy {
public:
    TStringGridStringsMy(TCustomGridMy* grid, int index, bool isRow);

    int Count() const;   // ColCount for a row, RowCount for a column
    QString Strings(int i) const;
    QString operator[](int i) const { return Strings(i); }
    void SetStrings(int i, const QString& s);
    QVariant Objects(int i) const;
    void SetObjects(int i, const QVariant& v);
    int IndexOf(const QString& s) const;   // ignoring case
    QStringList ToStringList() const;
    // Texts of the first entries; entries beyond the list keep theirs.
    void Assign(const QStringList& list);
    // Texts and objects of the first entries of another row or column.
    void Assign(const TStringGridStringsMy& other);
    void Clear();   // every text empty, every object cleared

private:
    TCustomGridMy* fGrid;
    int fIndex;
    bool fIsRow;
};

// The cell editor: a line edit with an ellipsis button or a drop-down pick list.
class TInplaceEditListMy : public QLineEdit {
    Q_OBJECT
public:
    explicit TInplaceEditListMy(TCustomGridMy* grid);
    ~TInplaceEditListMy() override;

    TEditStyleMy EditStyle() const { return FEditStyle; }
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int w);
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int n) { FDropDownRows = n; }
    bool ListVisible() const { return FListVisible; }
    bool PickListLoaded() const { return FPickListLoaded; }
    QListWidget* PickList() const;         // nullptr until first used
    QAbstractButton* EditButton() const;   // hidden for esSimple

    void DropDown();
    void CloseUp(bool accept);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TCustomGridMy;
    friend class TPopupListbox;
    friend class TEditButtonMy;

    // Placed on a cell: forget the pick list, ask the style, show the text.
    void UpdateContents(const QString& text, TEditStyleMy style);
    void SetTextQuietly(const QString& text);
    void ApplyStyle();
    void LoadPickList();
    void DoEditButtonClick();
    void DblClick();
    void ButtonPressed();
    void TextChangedByUser(const QString& text);

    TCustomGridMy* FGrid;
    TEditButtonMy* FButton = nullptr;
    int FButtonWidth;
    TPopupListbox* FPickList = nullptr;
    TPopupListbox* FActiveList = nullptr;
    TEditStyleMy FEditStyle = esSimple;
    int FDropDownRows = 0;
    bool FListVisible = false;
    bool FPickListLoaded = false;
    bool FLoading = false;   // text set by the grid, not typed
};

// Grid engine shared by both grids: cells, fixed row and column, options, current cell, cell
// editor with edit styles, events.
class TCustomGridMy : public QTableWidget {
    Q_OBJECT
public:
    explicit TCustomGridMy(QWidget* parent = nullptr);
    ~TCustomGridMy() override;

    int ColCount() const { return columnCount() + 1; }
    void SetColCount(int n);
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int n);
    int FixedCols() const { return 1; }
    int FixedRows() const { return 1; }
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int w);
    int RowHeights(int ARow) const;
    void SetRowHeights(int ARow, int h);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int w);   // every column takes it
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int h);  // every row takes it
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions o);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool on);

    // A cell never written reads "" and an empty object; so does a cell outside the grid.
    QString Cells(int ACol, int ARow) const;
    // Throws EInvalidGridOperationMy outside the grid.
    void SetCells(int ACol, int ARow, const QString& s);
    QVariant Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, const QVariant& v);
    TStringGridStringsMy Rows(int ARow) { return TStringGridStringsMy(this, ARow, true); }
    TStringGridStringsMy Cols(int ACol) { return TStringGridStringsMy(this, ACol, false); }
    // Removes data row ARow; the rows below move up.
    void DeleteRow(int ARow);

    // Alignment per column, as many entries as ColCount. Reading outside gives column 0's;
    // writing outside is ignored. Setting it does not repaint by itself.
    TAlignment ColAligns(int ACol) const;
    void SetColAligns(int ACol, TAlignment a);

    // Current cell (data cells only: Col >= 1, Row >= 1).
    int Col() const;
    int Row() const;
    void SetCol(int ACol);
    void SetRow(int ARow);
    // Moves the current cell after OnSelectCell agreed; true when it is there afterwards.
    bool FocusCell(int ACol, int ARow);
    // Rectangle of a cell in grid coordinates; empty when the cell is not in view.
    QRect CellRect(int ACol, int ARow) const;
    // Cell under a point in grid coordinates; -1, -1 when none.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    TInplaceEditListMy* InplaceEditor() const { return FInplaceEdit; }   // nullptr before the first edit
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int w);
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int n);

    // ---- the questions the grid asks its owner; unset, the grid takes its own answer. Whoever
    // sets one over another calls the one before it.
    // The editor style of a cell (esSimple).
    std::function<TEditStyleMy(int ACol, int ARow)> OnGetEditStyle;
    // The items of a pick list (none).
    std::function<QStringList(int ACol, int ARow)> OnGetPickListitems;
    // The text the editor starts with; `Value` is the cell's.
    std::function<QString(int ACol, int ARow, const QString& Value)> OnGetEditText;
    // Whether the current cell may move to this one (true).
    std::function<bool(int ACol, int ARow)> OnSelectCell;
    // The key to handle, 0 when it is consumed. Keys sent on by the cell editor arrive here too.
    std::function<int(int Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    // The character to handle for one typed in the grid or its editor ('\r' Enter, '\n'
    // Ctrl+Enter, '\b' backspace); a null character swallows it.
    std::function<QChar(QChar Key)> OnKeyPress;

Q_SIGNALS:
    // Events.
    void OnEditButtonClick(TCustomGridMy* Sender, int ACol, int ARow);
    void OnSetEditText(int ACol, int ARow, const QString& Value);
    // After the grid has handled the press; X, Y in grid coordinates.
    void OnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnDblClick();
    void OnEnter();
    void OnExit();   // the focus went to another control of the same window
    void OnDrawCell(int ACol, int ARow, const QRect& Rect, QPainter* Canvas);

protected:
    // What the default drawing writes into a cell, and where (w cell width, t text width).
    virtual QString DrawnText(int ACol, int ARow) const;
    virtual int TextLeft(int ACol, int ARow, int w, int t) const;
    // Style answer: esSimple, then OnGetEditStyle.
    virtual TEditStyleMy GetEditStyle(int ACol, int ARow);

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    friend class TInplaceEditListMy;
    friend class TGridHeaderMy;
    friend class TGridDelegateMy;
    friend class TCornerPainterMy;

    void PaintCell(QPainter* p, int ACol, int ARow, const QRect& rect, const QColor& textColor);
    bool SelectCell(int ACol, int ARow);
    bool CanEditShow() const;
    void PlaceEditor();
    void UpdateEditorGeometry();
    bool EditorOn(int ACol, int ARow) const;
    QString GetEditText(int ACol, int ARow);
    void SetEditText(const QString& value);   // from the editor, into its cell
    void GridKeyDown(QKeyEvent* e);           // navigation keys, also those the editor sends on
    void KeyPress(QChar& key);
    void TabOut(bool next);
    bool IsInside(const QWidget* w) const;
    bool HasDblClickHandler() const;
    void DoDblClick();
    void DoEditButtonClick();
    void DoGetPickListItems(QStringList& items);
    void EnsureCurrent();
    void FocusChanged(QWidget* old, QWidget* now);

    TGridOptions FOptions;
    QVector<TAlignment> FColAligns;
    TInplaceEditListMy* FInplaceEdit = nullptr;
    QPersistentModelIndex FInplaceIndex;
    QString FCornerText;
    QVariant FCornerObject;
    int FCol0Width = 64;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FEditUpdate = 0;
    int FButtonWidth = 0;
    int FDropDownRows = 8;
    bool FEditorMode = false;
    bool FDefaultDrawing = true;
    bool FFocusInside = false;
    bool FForwarding = false;   // a key handed on to the editor
};

// Voucher detail grid: row numbers in column 0, a title in the top-left cell, per-column
// alignment, headers centred.
class TMyStringGrid2 : public TCustomGridMy {
    Q_OBJECT
public:
    explicit TMyStringGrid2(QWidget* parent = nullptr);

    QString XuHaoLieBiaoTi() const { return FXuHaoLieBiaoTi; }
    void SetXuHaoLieBiaoTi(const QString& s);
    // Empties every data cell (rows 1.., columns 1..); captions, column 0, objects and the
    // row and column counts stay.
    void DelContent();

protected:
    QString DrawnText(int ACol, int ARow) const override;
    int TextLeft(int ACol, int ARow, int w, int t) const override;

private:
    QString FXuHaoLieBiaoTi;
};

// The plain string grid with the same editor contract; cells drawn as stored, left-aligned.
class TMyStringGrid : public TCustomGridMy {
    Q_OBJECT
public:
    explicit TMyStringGrid(QWidget* parent = nullptr);

    // Pixel-to-cell lookups in grid coordinates.
    int GetColByCX(int AX) const;
    int GetRowByCY(int AY) const;
    void GetCellByCoordinate(int AX, int AY, int& ACol, int& ARow) const;
};
