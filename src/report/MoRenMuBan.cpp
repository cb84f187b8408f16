/*
 * Builds default print templates from column sets, fills matching sample data for previews, and
 * writes the defaults into the dymb table. MakeDefaultTemplate routes a voucher kind to
 * VoucherTemplate, the SpBq report to LabelTemplate, and any other report kind to ReportTemplate.
 * Those lay out bands with TitleBand, AddFieldGrid and AddTable, whose cells point at datasets
 * through Ref. FillSampleData creates datasets under the same names the templates reference, with
 * columns from the same sets. A kind's index in MuBanKinds becomes its stored template number.
 */
#include "report/MoRenMuBan.h"

#include "core/AppInfo.h"
#include "core/SqlText.h"
#include "data/FbConnection.h"
#include "data/BaoBiaoKind.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "report/BaoBiaoShuJu.h"

namespace {

// Conditions: caption, and whether the field is a date.
const struct { const char* Field; const char16_t* Caption; bool Date; int Size; } kConditionFields[] = {
    {"PinMin", u"品名", false, 200}, {"XinHao", u"型号", false, 100}, {"QiRi", u"起始日期", true, 0},
    {"ZhiRi", u"截止日期", true, 0}, {"WangLaiDanWei", u"往来单位", false, 200},
    {"WangLaiDanWeiFenLei", u"往来单位分类", false, 500}, {"JinSouRen", u"经手人", false, 20},
    {"JinSouRenFenLei", u"经手人分类", false, 200}, {"Jzrq", u"截止日期", true, 0},
    {"ZonTiaoJian", u"统计条件", false, 1024},
};

// Linear search over the voucher kinds by MuBanName, ignoring case; returns null when no kind
// matches.
const TDanJuKind* VoucherKind(const QString& kind)
{
    int n = 0;
    const TDanJuKind* kinds = DanJuKinds(n);
    for (int i = 0; i < n; ++i)
        if (kind.compare(QLatin1String(kinds[i].MuBanName), Qt::CaseInsensitive) == 0)
            return &kinds[i];
    return nullptr;
}

const TBaoBiaoKind* ReportKind(const QString& kind)
{
    return BaoBiaoKindByMuBan(kind);
}

// `costs`: a report of costs prints its cost columns, whoever makes the template.
QVector<TColInfo_vo> VisibleCols(const QString& set, bool costs = false)
{
    TCols_vo cols;
    QVector<TColInfo_vo> out;
    // An empty or unknown set name gives no columns. With `costs`, the set is applied with its
    // cost columns whatever the operator's right, and those columns are then kept. Columns shown
    // as lxsBiYin and columns without a caption are always dropped.
    if (set.isEmpty() || !(costs ? ApplyColSetWithCosts(set, cols) : ApplyColSet(set, cols))) return out;
    // a voucher goes to the partner: never its cost, whoever makes the template
    for (const TColInfo_vo& c : cols.ColInfos)
        if (c.XSFS != lxsBiYin && !c.CxXsm.isEmpty() && (costs || !IsCostColumn(set, c.DbZdm))) out.append(c);
    return out;
}

// Any caption containing 价 counts as a price, whatever its data type.
bool IsPrice(const TColInfo_vo& c) { return c.CxXsm.contains(u'价'); }
bool IsRatio(const TColInfo_vo& c)
{
    QString numerator, denominator;
    return FooterRatio(c.DbZdm, numerator, denominator);
}
// Only decimal columns that are neither prices nor ratios get a SUM in the footer. Summing unit
// prices or percentages gives no total.
bool Summed(const TColInfo_vo& c) { return c.Sjlx == sjlxXs && !IsPrice(c) && !IsRatio(c); }

// Relative column width. The tests run in order, so a 序号 column wins first, and the type tests
// come before the caption tests: a decimal column captioned 名称 still gets 1.4.
double Weight(const TColInfo_vo& c)
{
    const QString& t = c.CxXsm;
    if (t == QStringLiteral("序号") || c.DbZdm.compare(QLatin1String("XH"), Qt::CaseInsensitive) == 0) return 0.6;
    if (c.Sjlx == sjlxLj) return 0.8;
    if (c.Sjlx == sjlxZs) return 0.9;
    if (c.Sjlx == sjlxXs) return 1.4;
    if (c.Sjlx == sjlxRq) return 1.5;
    if (c.Sjlx == sjlxRqsj) return 2.2;
    if (t.contains(QStringLiteral("名称")) || t.contains(QStringLiteral("往来单位")) || t == QStringLiteral("商品")) return 2.6;
    if (t.contains(QStringLiteral("备注")) || t.contains(QStringLiteral("说明")) || t.contains(QStringLiteral("地址"))) return 2.0;
    if (t.contains(QStringLiteral("规格")) || t.contains(QStringLiteral("型号"))) return 1.8;
    if (t.contains(QStringLiteral("编号")) || t.contains(QStringLiteral("单号"))) return 2.0;
    return 1.3;
}

// Column edges that fill `width` in proportion to the weights, rounded to 0.1 mm.
QVector<double> Edges(const QVector<TColInfo_vo>& cols, double width)
{
    // Example: weights 0.6, 2.6 and 1.4 over a width of 180 give edges 0, 23.5, 125.2 and 180. The
    // returned list always holds one more entry than there are columns.
    double total = 0;
    for (const auto& c : cols) total += Weight(c);
    QVector<double> edges{0};
    double acc = 0;
    for (const auto& c : cols) {
        acc += Weight(c);
        edges.append(std::round(acc / total * width * 10) / 10);
    }
    // Forcing the last edge to `width` keeps rounding from leaving a gap or spilling past the
    // content width.
    edges.last() = width;
    return edges;
}

TReportObject Text(double left, double top, double width, double height, const QString& text, double size = 9)
{
    TReportObject o;
    o.Left = left;
    o.Top = top;
    o.Width = width;
    o.Height = height;
    o.Text = text;
    o.Font.Size = size;
    return o;
}

QString Ref(const QString& ds, const QString& field)
{
    // Ref("X", "JE") gives [<X."JE">], the report expression for that field of that dataset.
    return QStringLiteral("[<%1.\"%2\">]").arg(ds, field);
}

// A cell showing a column's value the way its type wants.
TReportObject ValueCell(const TColInfo_vo& c, const QString& ds, double left, double width, double height)
{
    TReportObject o = Text(left, 0, width, height, Ref(ds, c.DbZdm));
    o.Frame = fsAll;
    switch (c.Sjlx) {
    case sjlxXs:
        o.HAlign = THAlign::Right;
        o.Format.Kind = TValueFormat::TKind::Number;
        // A negative XSWS falls back to 2 decimals; the same rule is used in the header, footer
        // and sample data.
        o.Format.Decimals = c.XSWS >= 0 ? c.XSWS : 2;
        o.Format.Grouping = true;
        break;
    case sjlxZs: o.HAlign = THAlign::Center; break;
    case sjlxRq: o.HAlign = THAlign::Center; o.Format.Kind = TValueFormat::TKind::Date; break;
    case sjlxRqsj:
        o.HAlign = THAlign::Center;
        o.Format.Kind = TValueFormat::TKind::Date;
        o.Format.Pattern = QStringLiteral("yyyy-MM-dd hh:mm");
        break;
    case sjlxLj:
        // ticked flags read "是", others stay blank
        o.HAlign = THAlign::Center;
        // The IIF expression replaces the plain reference, so the cell evaluates the flag rather
        // than printing its value.
        o.Text = QStringLiteral("[IIF(<%1.\"%2\">, '是', '')]").arg(ds, c.DbZdm);
        break;
    default: o.Stretch = true; break;   // long names wrap and the row grows
    }
    return o;
}

TReportBand Band(TBandKind kind, double height, const QString& ds = {})
{
    TReportBand b;
    b.Kind = kind;
    b.Height = height;
    b.DataSet = ds;
    return b;
}

bool IsXh(const TColInfo_vo& c) { return c.DbZdm.compare(QLatin1String("XH"), Qt::CaseInsensitive) == 0; }
bool IsNote(const TColInfo_vo& c) { return c.DbZdm.compare(QLatin1String("BZ"), Qt::CaseInsensitive) == 0; }

// A voucher's lines: 序号 first, notes last, and something to name the row before the first sum.
QVector<TColInfo_vo> LineOrder(const QVector<TColInfo_vo>& cols)
{
    // Partitions into 序号, notes (BZ) and the rest, keeping each group's order.
    QVector<TColInfo_vo> xh, mid, note;
    for (const TColInfo_vo& c : cols)
        (IsXh(c) ? xh : IsNote(c) ? note : mid).append(c);
    // If the first middle column would be summed, text columns are moved ahead of all decimal ones
    // so the 合计 label has room. Example: XH, JE, SPMC, BZ becomes XH, SPMC, JE, BZ.
    if (!mid.isEmpty() && Summed(mid.first())) {
        QVector<TColInfo_vo> text, numbers;
        for (const TColInfo_vo& c : std::as_const(mid))
            (c.Sjlx == sjlxXs ? numbers : text).append(c);
        mid = text + numbers;
    }
    return xh + mid + note;
}

// The statements' first row is the balance brought forward, not a voucher.
const QString kOpeningTest = QStringLiteral("<%1.\"DJLX2\"> = '期前余额'");

// Column captions, the rows, and a footer with the sums: the body of vouchers and reports.
// Vouchers (`blankLines`) also get a subtotal of each page in the page footer, printed when
// the voucher takes more than one page; `statement` marks the reconciliation statements.
void AddTable(TReportTemplate& t, QVector<TColInfo_vo> cols, const QString& ds, double width, bool blankLines,
              bool statement = false)
{
    // Only vouchers are reordered; reports keep the column set's order.
    if (blankLines)
        cols = LineOrder(cols);
    // Column i spans x[i] to x[i + 1].
    const QVector<double> x = Edges(cols, width);
    const QString opening = kOpeningTest.arg(ds);
    const QColor shade(QStringLiteral("#e8e8e8"));
    TReportBand header = Band(TBandKind::Header, 7, ds);
    header.Repeat = true;
    TReportBand data = Band(TBandKind::Data, 6.5, ds);
    // Empty framed rows drawn from the kKongHang dataset after the lines; only the 序号 cell is
    // bound to its xh field.
    TReportBand blank = Band(TBandKind::Data, 6.5, kDsKongHang);
    TReportBand footer = Band(TBandKind::Footer, 7, ds);
    // Index of the first summed column, or -1 when none; the footer label and the page subtotal
    // are laid out around it.
    int firstSum = -1;
    for (int i = 0; i < cols.size(); ++i)
        if (Summed(cols[i]) && firstSum < 0)
            firstSum = i;
    for (int i = 0; i < cols.size(); ++i) {
        const TColInfo_vo& c = cols[i];
        const double w = x[i + 1] - x[i];
        TReportObject h = Text(x[i], 0, w, 7, c.CxXsm);
        h.Font.Bold = true;
        h.HAlign = THAlign::Center;
        h.Frame = fsAll;
        h.Fill = shade;
        h.Stretch = true;   // a long caption in a narrow column takes two lines
        header.Objects << h;
        TReportObject cell = ValueCell(c, ds, x[i], w, 6.5);
        // On a statement's opening row, the first column reads 期前余额 and the DJLX2 cell is blank.
        // Every other row prints its values as usual.
        if (statement && i == 0)
            cell.Text = QStringLiteral("[IIF(%1, '期前余额', <%2.\"%3\">)]").arg(opening, ds, c.DbZdm);
        else if (statement && c.DbZdm.compare(QLatin1String("DJLX2"), Qt::CaseInsensitive) == 0)
            cell.Text = QStringLiteral("[IIF(%1, '', <%2.\"%3\">)]").arg(opening, ds, c.DbZdm);
        data.Objects << cell;
        TReportObject b = Text(x[i], 0, w, 6.5, QString());
        b.Frame = fsAll;
        if (c.DbZdm.compare(QLatin1String("XH"), Qt::CaseInsensitive) == 0) {
            b.Text = Ref(kDsKongHang, QStringLiteral("xh"));
            b.HAlign = THAlign::Center;
        }
        blank.Objects << b;
        QString numerator, denominator;
        // A summed column gets a SUM. A ratio column after the first sum gets the ratio of the two
        // sums. Other columns from firstSum on get an empty framed cell. Columns before firstSum
        // get nothing, so the label can span them.
        if (Summed(c)) {
            TReportObject s = ValueCell(c, ds, x[i], w, 7);
            s.Text = QStringLiteral("[SUM(<%1.\"%2\">)]").arg(ds, c.DbZdm);
            s.Font.Bold = true;
            s.Stretch = false;
            footer.Objects << s;
        } else if (FooterRatio(c.DbZdm, numerator, denominator) && firstSum >= 0 && i > firstSum) {
            // the ratio of the totals, not a sum of ratios
            TReportObject s = ValueCell(c, ds, x[i], w, 7);
            // With a numerator sum of 30 and a denominator sum of 120, this prints 25; a zero
            // denominator sum prints ''.
            s.Text =
                QStringLiteral("[IIF(SUM(<%1.\"%3\">) = 0, '', SUM(<%1.\"%2\">) * 100 / SUM(<%1.\"%3\">))]")
                    .arg(ds, numerator, denominator);
            s.Font.Bold = true;
            s.Stretch = false;
            footer.Objects << s;
        } else if (firstSum < 0 || i >= firstSum) {
            TReportObject e = Text(x[i], 0, w, 7, QString());
            e.Frame = fsAll;
            footer.Objects << e;
        }
    }
    // "合计" spans the columns before the first sum, else takes the first empty cell
    const QString count = statement ? QStringLiteral("[SUM(IIF(%1, 0, 1))]").arg(opening) : QStringLiteral("[COUNT()]");
    // Spans the edges up to the first summed column when there is one before it; otherwise the
    // label takes the full width.
    TReportObject label = Text(0, 0, firstSum > 0 ? x[firstSum] : width, 7, QStringLiteral("合计　共%1行").arg(count));
    label.Font.Bold = true;
    label.HAlign = THAlign::Center;
    label.Frame = fsAll;
    // When firstSum is 0, the label text goes into the first empty cell after the sum. If every
    // column is a sum or a ratio, no label is printed. When firstSum is -1, the empty cells are
    // replaced by the single full-width label.
    if (firstSum > 0) {
        footer.Objects.prepend(label);
    } else if (firstSum < 0) {
        footer.Objects = {label};
    } else {
        for (TReportObject& o : footer.Objects)
            if (o.Text.isEmpty()) {
                o.Text = label.Text;
                o.Font.Bold = true;
                o.HAlign = THAlign::Center;
                break;
            }
    }
    // Band order: column captions, rows, blank rows (vouchers only), then totals.
    t.Bands << header << data;
    if (blankLines)
        t.Bands << blank;
    t.Bands << footer;
    // The page subtotal needs a column before the first sum to hold its label, so it exists only
    // for vouchers with firstSum > 0.
    if (!blankLines || firstSum <= 0)
        return;
    TReportBand page = Band(TBandKind::PageFooter, 7);
    page.Name = QStringLiteral("本页小计");
    page.PrintIf = QStringLiteral("TotalPages# > 1");
    TReportObject pageLabel = Text(0, 0, x[firstSum], 7, QStringLiteral("本页小计"));
    pageLabel.Font.Bold = true;
    pageLabel.HAlign = THAlign::Center;
    pageLabel.Frame = fsAll;
    page.Objects << pageLabel;
    // Ratio columns stay blank here; only summed columns get PAGESUM.
    for (int i = firstSum; i < cols.size(); ++i) {
        const double w = x[i + 1] - x[i];
        TReportObject s = Text(x[i], 0, w, 7, QString());
        s.Frame = fsAll;
        if (Summed(cols[i])) {
            s = ValueCell(cols[i], ds, x[i], w, 7);
            s.Text = QStringLiteral("[PAGESUM(<%1.\"%2\">)]").arg(ds, cols[i].DbZdm);
            s.Font.Bold = true;
            s.Stretch = false;
        }
        page.Objects << s;
    }
    // Index 1 relies on the template already holding its first band, which VoucherTemplate adds
    // before calling this.
    t.Bands.insert(1, page);   // above the other page footers
}

// Pairs "caption：value" laid out `perRow` to a row.
// `hideEmpty`: a pair whose value is empty is left out, caption and all.
void AddFieldGrid(TReportBand& band, double top, const QVector<QPair<QString, QString>>& items, double width, int perRow,
                  bool hideEmpty = false)
{
    // Item i goes to column i % perRow and row i / perRow, each 6 high.
    const double cell = width / perRow;
    for (int i = 0; i < items.size(); ++i) {
        TReportObject o = Text((i % perRow) * cell, top + (i / perRow) * 6, cell, 6, items[i].first + QStringLiteral("：") + items[i].second);
        o.HideEmpty = hideEmpty;
        band.Objects << o;
    }
    // The band grows to fit and never shrinks. Example: 7 items at 3 per row from top 20 need 3
    // rows, so 20 + 18 + 1 = 39.
    band.Height = qMax(band.Height, top + ((int(items.size()) + perRow - 1) / perRow) * 6 + 1);
}

TReportBand TitleBand(const QString& title, double width)
{
    // The height of 20 is where the field grids of VoucherTemplate and ReportTemplate start.
    TReportBand b = Band(TBandKind::ReportTitle, 20);
    // The company name comes from field GSM of the system settings dataset.
    TReportObject company = Text(0, 0, width, 8, Ref(kDsXiTonSeZhi, QStringLiteral("GSM")), 14);
    company.HAlign = THAlign::Center;
    company.Font.Bold = true;
    TReportObject name = Text(0, 8.5, width, 9, title, 16);
    name.HAlign = THAlign::Center;
    name.Font.Bold = true;
    TReportObject rule = Text(width / 2 - 25, 17.5, 50, 0.8, QString());
    rule.Kind = TObjectKind::Line;
    rule.Height = 0;
    rule.LineWidth = 0.4;
    b.Objects << company << name << rule;
    return b;
}

// Centred page number, plus a right-aligned print date in the last 60 mm when asked.
TReportBand PageFooter(double width, bool printDate)
{
    TReportBand b = Band(TBandKind::PageFooter, 8);
    TReportObject pn = Text(0, 2, width, 6, QStringLiteral("第[Page#]页 共[TotalPages#]页"), 8);
    pn.HAlign = THAlign::Center;
    b.Objects << pn;
    if (printDate) {
        TReportObject date = Text(width - 60, 2, 60, 6, QStringLiteral("打印日期：[Date]"), 8);
        date.HAlign = THAlign::Right;
        b.Objects << date;
    }
    return b;
}

void VoucherTemplate(const TDanJuKind& k, TReportTemplate& t)
{
    // Vouchers never take the cost variant of VisibleCols, so cost columns are left out.
    const QVector<TColInfo_vo> main = VisibleCols(QLatin1String(k.ZbzdSet));
    const QVector<TColInfo_vo> lines = k.HasLines() ? VisibleCols(QLatin1String(k.CbzdSet)) : QVector<TColInfo_vo>();
    t.Title = QString::fromUtf16(k.Name);
    const double width = t.Page.ContentWidth();
    // every page says whose it is: the title, the page number and the header fields
    TReportBand title = TitleBand(t.Title, width);
    // As a page header, the title, page number and header fields repeat on every page.
    title.Kind = TBandKind::PageHeader;
    TReportObject pn = Text(width - 40, 11.5, 40, 6, QStringLiteral("第[Page#]页 共[TotalPages#]页"), 8);
    pn.HAlign = THAlign::Right;
    title.Objects << pn;
    // the voucher's header fields; people and notes go to the bottom, the amount to the total
    static const QStringList bottom{"JSR", "LRY", "SHR", "BZ"};
    QVector<QPair<QString, QString>> fields;
    QString amountField;
    // The amount is the first decimal non-price header column. Header fields skip flags,
    // date-times, the people and notes, and, for vouchers with lines, every decimal column.
    for (const TColInfo_vo& c : main) {
        if (c.Sjlx == sjlxXs && amountField.isEmpty() && !IsPrice(c))
            amountField = c.DbZdm;
        if (c.Sjlx == sjlxLj || c.Sjlx == sjlxRqsj || bottom.contains(c.DbZdm, Qt::CaseInsensitive) ||
            (k.HasLines() && c.Sjlx == sjlxXs))
            continue;
        fields.append({c.CxXsm, Ref(kDsZhuBiao, c.DbZdm)});
    }
    // A DJJE column, when present, overrides the amount chosen above.
    for (const TColInfo_vo& c : main)
        if (c.DbZdm.compare(QLatin1String("DJJE"), Qt::CaseInsensitive) == 0)
            amountField = c.DbZdm;
    AddFieldGrid(title, 20, fields, width, 3, true);
    // amounts in the header show their decimals
    for (TReportObject& o : title.Objects)
        for (const TColInfo_vo& c : main)
            if (c.Sjlx == sjlxXs && o.Text.contains(Ref(kDsZhuBiao, c.DbZdm))) {
                o.Format.Kind = TValueFormat::TKind::Number;
                o.Format.Decimals = c.XSWS >= 0 ? c.XSWS : 2;
                o.Format.Grouping = true;
            }
    t.Bands << title;
    if (k.HasLines())
        AddTable(t, lines, kDsConBiao, width, true);

    TReportBand summary = Band(TBandKind::ReportSummary, 8);
    double y = 1;
    // The capital-amount row and the right-aligned figure share one line; the figure takes its
    // decimals from XtszInfo at build time.
    if (!amountField.isEmpty()) {
        TReportObject cap = Text(0, y, width, 7,
                                 QStringLiteral("合计金额（大写）：[f数字转大写金额(<主表.\"%1\">)]").arg(amountField), 10);
        cap.Font.Bold = true;
        // Under a line table the row drops its top frame and moves to y = 0, sitting directly
        // under the table footer.
        cap.Frame = k.HasLines() ? quint8(fsLeft | fsRight | fsBottom) : quint8(fsAll);
        TReportObject small = Text(width - 70, y, 70, 7, QStringLiteral("小写：¥[<主表.\"%1\">]").arg(amountField), 10);
        small.Format.Kind = TValueFormat::TKind::Number;
        small.Format.Decimals = XtszInfo.JinEXiaoSu;
        small.Format.Grouping = true;
        small.Font.Bold = true;
        small.HAlign = THAlign::Right;
        if (k.HasLines())
            cap.Top = small.Top = y = 0;
        summary.Objects << cap << small;
        y += 9;
    }
    // JSR, LRY and SHR are laid out three to a row below the notes.
    QVector<QPair<QString, QString>> people;
    for (const TColInfo_vo& c : main)
        if (bottom.contains(c.DbZdm, Qt::CaseInsensitive) && c.DbZdm.compare(QLatin1String("BZ"), Qt::CaseInsensitive) != 0)
            people.append({c.CxXsm, Ref(kDsZhuBiao, c.DbZdm)});
    // Each BZ column gets its own stretching line, hidden when empty.
    for (const TColInfo_vo& c : main)
        if (c.DbZdm.compare(QLatin1String("BZ"), Qt::CaseInsensitive) == 0) {
            TReportObject note = Text(0, y, width, 6, c.CxXsm + QStringLiteral("：") + Ref(kDsZhuBiao, c.DbZdm));
            note.Stretch = true;
            note.HideEmpty = true;
            summary.Objects << note;
            y += 7;
        }
    AddFieldGrid(summary, y, people, width, 3);
    // Continues below whatever AddFieldGrid left as the band height, and the contact line goes
    // there.
    y = summary.Height;
    TReportObject contact = Text(0, y, width, 6,
                                 QStringLiteral("地址：[<系统设置.\"公司地址\">]　电话：[<系统设置.\"电话\">]　传真：[<系统设置.\"传真\">]"), 8);
    summary.Objects << contact;
    summary.Height = y + 7;
    t.Bands << summary;
}

void ReportTemplate(const TBaoBiaoKind& k, TReportTemplate& t)
{
    // The kind's Costs flag decides whether cost columns print.
    const QVector<TColInfo_vo> cols = VisibleCols(QLatin1String(k.ZbzdSet), k.Costs);
    t.Title = QString::fromUtf16(k.Title);
    // ContentWidth is read after choosing the orientation, so width matches it.
    t.Page.Landscape = cols.size() > 9;
    const double width = t.Page.ContentWidth();
    TReportBand title = TitleBand(t.Title, width);
    QVector<QPair<QString, QString>> conditions;
    // Names not in kConditionFields are ignored.
    const QStringList fields = QString::fromLatin1(k.Conditions).split(u' ', Qt::SkipEmptyParts);
    for (const QString& f : fields)
        for (const auto& c : kConditionFields)
            if (f == QLatin1String(c.Field) && f != QLatin1String("ZonTiaoJian"))
                conditions.append({QString::fromUtf16(c.Caption), Ref(kDsTonJiTiaoJian, f)});
    // When ZonTiaoJian is listed, its single stretching line replaces the whole condition grid,
    // and the other conditions are not shown.
    if (fields.contains(QStringLiteral("ZonTiaoJian"))) {
        TReportObject all = Text(0, 20, width, 6, QStringLiteral("统计条件：") + Ref(kDsTonJiTiaoJian, QStringLiteral("ZonTiaoJian")));
        all.Stretch = true;
        title.Objects << all;
        title.Height = 27;
    } else {
        AddFieldGrid(title, 20, conditions, width, 4);
    }
    // Date format goes to every title object whose text contains 日期, which covers the captions of
    // the date conditions.
    for (TReportObject& o : title.Objects)
        if (o.Text.contains(QStringLiteral("日期")))
            o.Format.Kind = TValueFormat::TKind::Date;
    t.Bands << title << PageFooter(width, true);
    // Statements are recognised by the identity of their kind entries, not by name.
    const bool statement = &k == &BaoBiaoKind(TBaoBiao::YsJsdz) || &k == &BaoBiaoKind(TBaoBiao::YfJsdz);
    AddTable(t, cols, kDsZhuBiao, width, false, statement);
}

// The product label: 40 × 30 mm, one a page, a page for each row of "主表": the name, model and
// unit, the price and the barcode (EAN-13, EAN-8 or UPC-A where the code is one, else Code 128).
void LabelTemplate(const TBaoBiaoKind& k, TReportTemplate& t)
{
    t.Title = QString::fromUtf16(k.Title);
    t.Page.Paper = QStringLiteral("Custom");
    t.Page.Width = 40;
    t.Page.Height = 30;
    t.Page.Left = t.Page.Top = t.Page.Right = t.Page.Bottom = 1;
    const double width = t.Page.ContentWidth();
    // One data band as tall as the page content, so each row of the dataset fills its own label
    // page.
    TReportBand label = Band(TBandKind::Data, t.Page.ContentHeight(), kDsZhuBiao);
    TReportObject name = Text(0, 0, width, 4.5, Ref(kDsZhuBiao, QStringLiteral("SPMC")), 8);
    name.Font.Bold = true;
    name.HAlign = THAlign::Center;
    TReportObject model = Text(0, 4.5, width, 3.5,
                               Ref(kDsZhuBiao, QStringLiteral("XHGG")) + u' ' + Ref(kDsZhuBiao, QStringLiteral("DW")), 6);
    model.HAlign = THAlign::Center;
    TReportObject price = Text(0, 8, width, 4.5, Ref(kDsZhuBiao, QStringLiteral("SJ")), 9);
    price.Font.Bold = true;
    price.HAlign = THAlign::Center;
    price.Format.Kind = TValueFormat::TKind::Number;
    price.Format.Decimals = 2;
    TReportObject code = Text(1, 13, width - 2, 14.5, Ref(kDsZhuBiao, QStringLiteral("TM")));
    code.Kind = TObjectKind::Barcode;
    code.Symbology = TBarcodeKind::Auto;
    // The 售价 caption sits in the left 8 mm of the price line, on top of the centred price.
    label.Objects << name << model << Text(0, 8, 8, 4.5, QStringLiteral("售价"), 6) << price << code;
    t.Bands << label;
}

TFieldType FieldTypeOf(const TColInfo_vo& c)
{
    switch (c.Sjlx) {
    case sjlxZs: return TFieldType::Integer;
    case sjlxXs: return TFieldType::Fixed;
    case sjlxRq: return TFieldType::Date;
    case sjlxRqsj: return TFieldType::DateTime;
    case sjlxLj: return TFieldType::Boolean;
    default: return TFieldType::String;
    }
}

// Decimal samples: DJ is 12.5 + 1.1 × row, SL is 2 × (row + 1), and JE is their product, so row 1
// gives 13.6 × 4 = 54.40. Any other decimal gives 123.96 for row 0. Text captions are tested in
// order and the first match wins, so an exact 单位 gets a unit before the broader 单位 test. Notes are
// empty on odd rows, and 条码 alternates between a 13-digit and a non-numeric code.
QVariant SampleValue(const TColInfo_vo& c, int row)
{
    static const QStringList names{"不锈钢六角螺栓 M8×40", "尼龙自锁螺母 M8", "平垫圈 Φ8 镀锌", "内六角圆柱头螺钉 M6×20",
                                   "膨胀螺丝 M10×100（加长型，带垫片与弹簧垫圈）"};
    const QDate day(2026, 3, 1);
    switch (c.Sjlx) {
    case sjlxZs: return qint64(row + 1);
    case sjlxXs: {
        // lines: price x quantity = amount
        const TFixed price = TFixed::FromRaw(125000 + row * 11000), qty = TFixed::FromInt((row + 1) * 2);
        TFixed v = TFixed::FromRaw((row + 1) * 1234567 + 5000);
        if (c.DbZdm.compare(QLatin1String("DJ"), Qt::CaseInsensitive) == 0) v = price;
        else if (c.DbZdm.compare(QLatin1String("SL"), Qt::CaseInsensitive) == 0) v = qty;
        else if (c.DbZdm.compare(QLatin1String("JE"), Qt::CaseInsensitive) == 0) v = price * qty;
        return QVariant::fromValue(v.Round(c.XSWS >= 0 ? c.XSWS : 2));
    }
    case sjlxRq: return day.addDays(row);
    case sjlxRqsj: return QDateTime(day.addDays(row), QTime(9, 30));
    case sjlxLj: return row % 2 == 0;
    default: break;
    }
    const QString& t = c.CxXsm;
    if (t.contains(QStringLiteral("商品")) || t.contains(QStringLiteral("名称")) || t == QStringLiteral("品名"))
        return names.at(row % names.size());
    if (t.contains(QStringLiteral("规格")) || t.contains(QStringLiteral("型号"))) return QStringLiteral("GB/T 5783");
    if (t == QStringLiteral("单位")) return QStringLiteral("个");
    if (t.contains(QStringLiteral("单位"))) return QStringLiteral("宏达建材有限公司");
    if (t.contains(QStringLiteral("编号")) || t.contains(QStringLiteral("单号"))) return QStringLiteral("XS-20260301-%1").arg(row + 1, 3, 10, QChar(u'0'));
    if (t.contains(QStringLiteral("人")) || t.contains(QStringLiteral("员"))) return QStringLiteral("张三");
    if (t.contains(QStringLiteral("电话"))) return QStringLiteral("0571-88886666");
    if (t.contains(QStringLiteral("承运"))) return QStringLiteral("顺达物流");
    if (t.contains(QStringLiteral("地址"))) return QStringLiteral("杭州市西湖区文三路 100 号");
    if (t.contains(QStringLiteral("备注")) || t.contains(QStringLiteral("说明"))) return row % 2 ? QString() : QStringLiteral("按时交货");
    if (t.contains(QStringLiteral("类型"))) return QStringLiteral("销售出库单");
    if (t == QStringLiteral("条码")) return row % 2 ? QStringLiteral("6901234567892") : QStringLiteral("SP-%1").arg(row + 1);
    return QStringLiteral("示例%1").arg(row + 1);
}

void FillSet(TReportDataSet& ds, const QString& colSet, int rows)
{
    TCols_vo cols;
    // The cost variant makes every column of the set a field, even where the template hides it;
    // lxsBiYin columns get null values.
    ApplyColSetWithCosts(colSet, cols);
    QVector<TFieldDef> defs;
    for (const TColInfo_vo& c : cols.ColInfos)
        defs.append({c.DbZdm, FieldTypeOf(c), FieldTypeOf(c) == TFieldType::String ? 200 : 0, QString()});
    QVector<QVector<QVariant>> data;
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        for (const TColInfo_vo& c : cols.ColInfos)
            row.append(c.XSFS == lxsBiYin ? QVariant() : SampleValue(c, r));
        data.append(row);
    }
    ds.LoadXml(TClientDataSet::MakeXml(defs, data));
    // The aliases come from the plain set, so they follow ColsAliases on ApplyColSet rather than
    // the cost variant.
    ds.AddAliases(ColSetAliases(colSet));
}

}   // namespace

// Voucher kinds come first, then report kinds. This order fixes each kind's stored number in
// InsertDefaultTemplate.
QStringList MuBanKinds()
{
    QStringList out;
    int n = 0;
    const TDanJuKind* kinds = DanJuKinds(n);
    for (int i = 0; i < n; ++i)
        out << QString::fromLatin1(kinds[i].MuBanName);
    const TBaoBiaoKind* reports = BaoBiaoKinds(n);
    for (int i = 0; i < n; ++i)
        out << QString::fromLatin1(reports[i].MuBanName);
    return out;
}

QString MuBanKindTitle(const QString& kind)
{
    // A voucher kind is tried first, so its name wins over a report with the same MuBanName.
    if (const TDanJuKind* k = VoucherKind(kind)) return QString::fromUtf16(k->Name);
    if (const TBaoBiaoKind* r = ReportKind(kind)) return QString::fromUtf16(r->Title);
    return {};
}

bool MuBanKindIsVoucher(const QString& kind) { return VoucherKind(kind) != nullptr; }

QString MuBanKindZbzdSet(const QString& kind)
{
    if (const TDanJuKind* k = VoucherKind(kind)) return QString::fromLatin1(k->ZbzdSet);
    if (const TBaoBiaoKind* r = ReportKind(kind)) return QString::fromLatin1(r->ZbzdSet);
    return {};
}

QString MuBanKindCbzdSet(const QString& kind)
{
    const TDanJuKind* k = VoucherKind(kind);
    // Empty for a report kind and for a voucher without lines.
    return k && k->HasLines() ? QString::fromLatin1(k->CbzdSet) : QString();
}

QStringList MuBanKindConditionFields(const QString& kind)
{
    const TBaoBiaoKind* r = ReportKind(kind);
    return r ? QString::fromLatin1(r->Conditions).split(u' ', Qt::SkipEmptyParts) : QStringList();
}

// Entries read field=caption, as in xh=序号, leaving out lxsBiYin columns.
QStringList ColsAliases(const TCols_vo& cols)
{
    QStringList out;
    for (const TColInfo_vo& c : cols.ColInfos)
        if (c.XSFS != lxsBiYin)
            out << c.DbZdm + u'=' + c.CxXsm;
    return out;
}

QStringList ColSetAliases(const QString& colSet)
{
    TCols_vo cols;
    return ApplyColSet(colSet, cols) ? ColsAliases(cols) : QStringList();
}

bool MakeDefaultTemplate(const QString& kind, TReportTemplate& out)
{
    // Built in a local template, so `out` is only touched on success and stays as it was for an
    // unknown kind.
    TReportTemplate t;
    if (const TDanJuKind* k = VoucherKind(kind))
        VoucherTemplate(*k, t);
    else if (const TBaoBiaoKind* r = ReportKind(kind); r == &BaoBiaoKind(TBaoBiao::SpBq))
        LabelTemplate(*r, t);
    else if (r)
        ReportTemplate(*r, t);
    else
        return false;
    out = t;
    return true;
}

void FillSampleData(const QString& kind, TReportData& data, int rows)
{
    data.FillXiTonSeZhi();
    const bool voucher = MuBanKindIsVoucher(kind);
    // A voucher's main dataset gets one row; a report gets `rows`.
    FillSet(data.Add(kDsZhuBiao), MuBanKindZbzdSet(kind), voucher ? 1 : rows);
    if (voucher) {
        const QString lines = MuBanKindCbzdSet(kind);
        if (!lines.isEmpty()) {
            TReportDataSet& cb = data.Add(kDsConBiao);
            FillSet(cb, lines, rows);
            // the voucher's amount is the sum of its lines
            TReportDataSet& zb = *data.Find(kDsZhuBiao);
            const int je = cb.FieldIndex(QStringLiteral("JE")), djje = zb.FieldIndex(QStringLiteral("DJJE"));
            if (je >= 0 && djje >= 0) {
                TFixed sum;
                // DJJE is set to the sum of the JE values, so the sample total matches the lines.
                for (int r = 0; r < cb.RowCount(); ++r) sum += cb.Value(r, je).ToNumber();
                zb.SetValue(0, djje, TReportValue::FromNumber(sum));
            }
            TReportDataSet& blank = data.Add(kDsKongHang);
            blank.SetFields({QStringLiteral("xh")});
            blank.AddAliases({QStringLiteral("xh=序号")});
            // Pads the lines to 10 numbered rows: with rows = 3, xh runs from 4 to 10; with 10 or
            // more rows, no blank row is added.
            for (int i = rows + 1; i <= 10; ++i)
                blank.AppendRow({TReportValue::FromInt(i)});
        }
        return;
    }
    TReportDataSet& cond = data.Add(kDsTonJiTiaoJian);
    QStringList names;
    QVector<TReportValue> row;
    for (const QString& f : MuBanKindConditionFields(kind))
        for (const auto& c : kConditionFields)
            if (f == QLatin1String(c.Field)) {
                names << f;
                // QiRi gets an earlier date than the other date conditions, so the range reads
                // forward. ZonTiaoJian gets a full description, and every other condition gets 全部.
                row << (c.Date ? TReportValue::FromDate(QDate(2026, f == QLatin1String("QiRi") ? 3 : 4, 1))
                               : TReportValue::FromText(f == QLatin1String("ZonTiaoJian")
                                                            ? QStringLiteral("日期：2026-03-01 至 2026-03-31；往来单位：全部")
                                                            : QStringLiteral("全部")));
            }
    cond.SetFields(names);
    cond.AppendRow(row);
}


namespace {

// The default template of kind number `i` (`kind`) as its row of the template store.
bool InsertDefaultTemplate(TFbConnection& dymb, int i, const QString& kind, const TReportTemplate& t, QString& error)
{
    // i = 0 gives 00000000000000001, the 17-digit zero-padded number.
    const QString bh = QStringLiteral("%1").arg(i + 1, 17, 10, QLatin1Char('0'));
    // The modification time is a fixed literal, and the serialised template is the one bound
    // parameter; the other values are spliced in through QuotedStr.
    if (dymb.ExecParams(QStringLiteral("insert into dymb(bh, xgsj, mblx, mbm, mb) values (") + QuotedStr(bh) +
                            QStringLiteral(", '1899-12-30 00:00:00',") + QuotedStr(kind) + u',' +
                            QuotedStr(MuBanKindTitle(kind)) + QStringLiteral(", ?)"),
                        {t.Serialise()}))
        return true;
    error = dymb.LastError();
    return false;
}

} // namespace

bool StoreDefaultTemplates(TFbConnection& dymb, QString& error)
{
    // Inserts every kind and stops at the first failure. A kind without a default template is an
    // error here.
    const QStringList kinds = MuBanKinds();
    for (int i = 0; i < kinds.size(); ++i) {
        TReportTemplate t;
        if (!MakeDefaultTemplate(kinds.at(i), t)) {
            error = QStringLiteral("没有默认模板：") + kinds.at(i);
            return false;
        }
        if (!InsertDefaultTemplate(dymb, i, kinds.at(i), t, error)) return false;
    }
    return true;
}

bool EnsureDefaultTemplates(TFbConnection& dymb, QString& error)
{
    QVector<QVector<QVariant>> rows;
    if (!dymb.Exec(QStringLiteral("select distinct mblx from dymb"), nullptr, &rows)) {
        error = dymb.LastError();
        return false;
    }
    QStringList present;
    // Stored kinds are trimmed and compared ignoring case. Only missing kinds are inserted, under
    // the same number StoreDefaultTemplates would give them.
    for (const auto& r : std::as_const(rows)) present << r.value(0).toString().trimmed();
    const QStringList kinds = MuBanKinds();
    for (int i = 0; i < kinds.size(); ++i) {
        if (present.contains(kinds.at(i), Qt::CaseInsensitive)) continue;
        TReportTemplate t;
        // Unlike StoreDefaultTemplates, a kind without a default template is skipped silently.
        if (!MakeDefaultTemplate(kinds.at(i), t)) continue;
        if (!InsertDefaultTemplate(dymb, i, kinds.at(i), t, error)) return false;
    }
    return true;
}
