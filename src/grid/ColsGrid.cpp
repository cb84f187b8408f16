// Column lists applied to and taken back from the grids.
#include "grid/Cols.h"
#include "grid/ListGrid.h"

namespace {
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
        g.Visible = c.XSFS == lxsXianShi || c.XSFS == lxsBiXian;
        g.CheckBox = c.Sjlx == sjlxLj;
        g.Decimals = c.Sjlx == sjlxXs ? qMax(0, c.XSWS) : -1;
        grid->AddColumn(g);
    }
    grid->SetFrozenCols(FSuoDinLieSu);
}

void TCols_vo::SetColSortandWidthFromDbGrd(const TListGrid* grid)
{
    const QVector<TGridColumn> cols = grid->ColumnsInViewOrder();
    for (int p = 0; p < cols.size(); ++p) {
        const int i = IndexOfDbZdm(cols[p].FieldName);
        if (i < 0) continue;
        ColInfos[i].Lk = cols[p].Width;
        ColInfos[i].Xh = p;
    }
}
