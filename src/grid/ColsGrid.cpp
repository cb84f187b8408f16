// Column lists applied to and taken back from the grids.
#include "report/Cols.h"
#include "grid/ListGrid.h"
#include "grid/MyStringGrid2.h"

namespace {
// Widths above this are cut in the list itself when applied to a grid, so the stored width shrinks
// too.
constexpr int kMaxWidth = 450;
}

void TCols_vo::FillDbgrdCol(TListGrid* grid)
{
    grid->ClearColumns();
    for (TColInfo_vo& c : ColInfos) {
        if (c.Lk > kMaxWidth) c.Lk = kMaxWidth;
        TGridColumn g;
        g.FieldName = c.DbZdm;
        g.Title = c.CxXsm;
        g.Width = c.Lk;
        g.Align = c.Dqfs;
        // Only 显示 and 必显 columns show; the others are added but hidden.
        g.Visible = c.XSFS == lxsXianShi || c.XSFS == lxsBiXian;
        g.CheckBox = c.Sjlx == sjlxLj;
        // Decimals apply only to sjlxXs columns, with a negative XSWS taken as 0; -1 goes to every
        // other type.
        g.Decimals = c.Sjlx == sjlxXs ? qMax(0, c.XSWS) : -1;
        grid->AddColumn(g);
    }
    grid->SetFrozenCols(FSuoDinLieSu);
}

void TCols_vo::SetColSortandWidthFromDbGrd(const TListGrid* grid)
{
    const QVector<TGridColumn> cols = grid->ColumnsInViewOrder();
    for (int p = 0; p < cols.size(); ++p) {
        // Matched by field name, and a grid column with no list entry is skipped. Xh takes the
        // view position counted from 0.
        const int i = IndexOfDbZdm(cols[p].FieldName);
        if (i < 0) continue;
        ColInfos[i].Lk = cols[p].Width;
        ColInfos[i].Xh = p;
    }
}

void TCols_vo::FillStrGrdCol(TMyStringGrid2* grid)
{
    // hidden while it is rebuilt; a grid of a window not shown yet must not stay hidden after
    const bool wasHidden = grid->isHidden();
    grid->setVisible(false);
    // Restore puts back the earlier visibility on every exit from the function.
    struct Restore {
        TMyStringGrid2* g;
        bool hidden;
        ~Restore() { g->setHidden(hidden); }
    } restore{grid, wasHidden};

    // Starts with the number column plus one data column, whose header is cleared in case no
    // column is filled.
    grid->SetColCount(2);
    grid->SetColWidths(0, 51);
    grid->SetCells(1, 0, QString());
    int col = 0;
    for (TColInfo_vo& c : ColInfos) {
        if (c.TXfs != ltxTianXie && c.TXfs != ltxBiTian) continue;
        ++col;
        // The count grows only from the second filled column, since column 1 already exists.
        if (col > 1) grid->SetColCount(col + 1);
        if (c.Lk > kMaxWidth) c.Lk = kMaxWidth;
        grid->SetCells(col, 0, c.CxXsm);
        grid->SetColWidths(col, c.Lk);
        grid->SetColAligns(col, TAlignment(c.Dqfs));
    }
}

void TCols_vo::SetColSortAndWidthFromStrGrd(const TMyStringGrid2* grid)
{
    // Matched by caption. Xh counts from 1 here because column 0 is the number column.
    for (int p = 1; p < grid->ColCount(); ++p) {
        const int i = IndexOfCxXsm(grid->Cells(p, 0));
        if (i < 0) continue;
        ColInfos[i].Lk = grid->ColWidths(p);
        ColInfos[i].Xh = p;
    }
}
