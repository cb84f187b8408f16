/*
 * Compiles a report template once, then lays it out over the datasets into pages of positioned
 * items. The constructor runs Compile, which turns each band into parsed expressions plus one
 * shared style per object. Each Prepare runs Bind, which resolves dataset and field names and
 * gathers Problems, and then Run, which walks the bands in template order. Titles and page headers
 * go through StartPage, body bands through Place, which starts a new page when a band would pass
 * Limit, and FinishPage puts the page footers at fixed places. The layout state (Y, BodyStart,
 * Limit, RepeatHeader, St) is shared by these methods and reset by Run. When any expression reads
 * TotalPages, a first run only counts the pages and a second run, given that count, keeps the
 * items.
 */
#include "report/BaoBiaoYinQing.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "report/BiaoDaShi.h"
#include "report/TiaoMaTu.h"

#include <QHash>
#include <QSet>

namespace {

// One template object with its parsed text and the style its printed items share. Src points into
// Impl::Tpl's bands, which are not changed after Compile.
struct TCompiledObject {
    const TReportObject* Src = nullptr;
    TTextExpr Text;
    QExplicitlySharedDataPointer<const TItemStyle> Style;   // shared by every item it prints
    // Texts this object printed lately: a repeated text (a unit, a date, a name) is kept once.
    mutable QSet<QString> Texts;
    // A barcode's pictures by code, each with its style (the style names the picture).
    mutable QHash<QString, QExplicitlySharedDataPointer<const TItemStyle>> Barcodes;

    // Returns the stored string equal to `text`, so equal texts on many items share one QString's
    // data. Once 512 distinct texts are held, the set is emptied and starts over, which bounds its
    // size. Later items then get fresh copies. The members are mutable because Emit reaches
    // objects through a const band.
    const QString& Shared(const QString& text) const
    {
        constexpr int kMaxTexts = 512;
        auto t = Texts.constFind(text);
        if (t != Texts.cend())
            return *t;
        if (Texts.size() >= kMaxTexts)
            Texts.clear();
        return *Texts.insert(text);
    }
};

// Stretch is set when any text object of the band stretches. Ds is filled by Bind and stays null
// when the band names no dataset or an unknown one. PrintIf is null when there is no condition or
// it failed to parse, and Shown then always prints the band.
struct TCompiledBand {
    const TReportBand* Src = nullptr;
    std::vector<TCompiledObject> Objects;
    TReportDataSet* Ds = nullptr;
    bool Stretch = false;
    std::unique_ptr<TReportExpr> PrintIf;
};

}   // namespace

struct TReportEngine::Impl {
    TReportTemplate Tpl;
    TReportData& Data;
    TReportFunctions& Functions;
    std::vector<TCompiledBand> Bands;
    QVector<QImage> Pictures;
    // Messages from Compile. Each Bind copies them into Problems before adding unknown names.
    QStringList ParseErrors;
    QStringList Problems;
    bool NeedsTotalPages = false;
    // Emit still records rows and PageRows while counting, so page breaks and PAGESUM ranges match
    // those of the real pass.
    bool Counting = false;      // a first pass that only counts the pages: no items kept

    // layout state
    TPreparedReport Out;
    TExprState St;
    double Y = 0;               // mm below the top margin
    double BodyStart = 0;       // Y after the page's headers
    double Limit = 0;           // lowest Y for body bands (above the page footers)
    // The header band printed again at the top of each continuation page while its table runs. It
    // is cleared by the next header, a footer or the summary.
    const TCompiledBand* RepeatHeader = nullptr;

    Impl(const TReportTemplate& t, TReportData& data, TReportFunctions& f) : Tpl(t), Data(data), Functions(f) {}

    // Builds one compiled band per template band, in order. Parse errors of conditions and texts
    // pile up in ParseErrors. NeedsTotalPages is set when any parsed expression reads TotalPages.
    // Pictures are decoded once here; an image that fails to load leaves the style's Picture at
    // -1.
    void Compile()
    {
        Bands.clear();
        Pictures.clear();
        ParseErrors.clear();
        NeedsTotalPages = false;
        Bands.reserve(Tpl.Bands.size());
        for (const TReportBand& b : Tpl.Bands) {
            TCompiledBand cb;
            cb.Src = &b;
            if (!b.PrintIf.isEmpty()) {
                QString why;
                cb.PrintIf = TReportExpr::Parse(b.PrintIf, &why);
                if (!cb.PrintIf)
                    ParseErrors.append(b.PrintIf + QStringLiteral("：") + why);
                else
                    NeedsTotalPages = NeedsTotalPages || cb.PrintIf->UsesTotalPages();
            }
            for (const TReportObject& o : b.Objects) {
                TCompiledObject co;
                co.Src = &o;
                auto* style = new TItemStyle;
                style->Color = o.Color;
                style->Frame = o.Frame;
                style->LineWidth = o.LineWidth;
                style->FrameColor = o.FrameColor;
                style->Fill = o.Fill;
                if (o.Kind == TObjectKind::Text) {
                    style->Font = o.Font;
                    style->Font.Family = ReportFontFamily(o.Font.Family);
                    style->HAlign = o.HAlign;
                    style->VAlign = o.VAlign;
                    // ReportTextHeight measures with word wrap, so a stretching object must also
                    // be drawn wrapped for the grown height to fit its text.
                    style->WordWrap = o.WordWrap || o.Stretch;
                    // Decimals are kept only for a number format; any other format stores -1.
                    style->Decimals = o.Format.Kind == TValueFormat::TKind::Number ? o.Format.Decimals : -1;
                    co.Text.Parse(o.Text, &ParseErrors);
                    NeedsTotalPages = NeedsTotalPages || co.Text.UsesTotalPages();
                    cb.Stretch = cb.Stretch || o.Stretch;
                } else if (o.Kind == TObjectKind::Barcode) {
                    co.Text.Parse(o.Text, &ParseErrors);
                    NeedsTotalPages = NeedsTotalPages || co.Text.UsesTotalPages();
                } else if (o.Kind == TObjectKind::Picture) {
                    QImage img;
                    if (img.loadFromData(o.Picture)) {
                        style->Picture = int(Pictures.size());
                        Pictures.append(img);
                    }
                }
                // The style is handed to the shared pointer here, and every item this object
                // prints refers to it.
                co.Style.reset(style);
                cb.Objects.push_back(std::move(co));
            }
            Bands.push_back(std::move(cb));
        }
    }

    // Rebuilds Problems from the parse errors, then resolves each band's dataset and each
    // expression's fields. The `told` set makes each unknown name appear once per call. With a
    // null `log`, the names are still gathered but nothing is logged. The expressions' Bind also
    // clears the SUM/COUNT caches.
    void Bind(const std::function<void(const QString&)>& log)
    {
        QSet<QString> told;
        Problems = ParseErrors;
        auto unknown = [&](const QString& name) {
            if (told.contains(name))
                return;
            told.insert(name);
            const QString line = QStringLiteral("报表模板引用了不存在的字段：") + name;
            Problems.append(line);
            if (log) log(line);
        };
        for (const QString& e : ParseErrors)
            if (log) log(QStringLiteral("报表表达式有误：") + e);
        for (TCompiledBand& b : Bands) {
            b.Ds = b.Src->DataSet.isEmpty() ? nullptr : Data.Find(b.Src->DataSet);
            // A band with no dataset and a band with an unknown one both get a null Ds, but only
            // the unknown name is reported.
            if (!b.Src->DataSet.isEmpty() && !b.Ds)
                unknown(b.Src->DataSet);
            if (b.PrintIf)
                b.PrintIf->Bind(Data, unknown);
            for (TCompiledObject& o : b.Objects)
                o.Text.Bind(Data, unknown);
        }
    }

    // ---- layout

    double PageHeight() const { return Tpl.Page.ContentHeight(); }

    // Sums every page footer, whether its PrintIf holds or not, matching FinishPage, which keeps
    // each footer's place even when it does not print.
    double FooterHeight() const
    {
        double h = 0;
        for (const TCompiledBand& b : Bands)
            if (b.Src->Kind == TBandKind::PageFooter)
                h += b.Src->Height;
        return h;
    }

    // Per object of one band, indexed like Objects: its text, its value when a single expression
    // gave a number, and whether HideEmpty hides it. Height is the band's height after stretching.
    struct TBandText {
        QVector<QString> Texts;
        QVector<TReportValue> Numbers;
        QVector<bool> Hidden;
        double Height = 0;
    };

    // Only text and barcode objects are evaluated; the others keep an empty text. A text that is
    // exactly one expression keeps its raw value so Emit can store the number. A mixed text is
    // formatted part by part, and HideEmpty hides it only when it has expressions and all of them
    // print blank.
    TBandText Evaluate(const TCompiledBand& b)
    {
        TBandText t;
        t.Height = b.Src->Height;
        t.Texts.resize(int(b.Objects.size()));
        t.Numbers.resize(int(b.Objects.size()));
        t.Hidden.fill(false, int(b.Objects.size()));
        for (int i = 0; i < int(b.Objects.size()); ++i) {
            const TCompiledObject& o = b.Objects[i];
            if (o.Src->Kind != TObjectKind::Text && o.Src->Kind != TObjectKind::Barcode)
                continue;
            if (o.Text.IsSingleExpr()) {
                const TReportValue v = o.Text.EvalSingle(St);
                t.Texts[i] = FormatReportValue(v, o.Src->Format);
                if (v.IsNumber())
                    t.Numbers[i] = v;
                t.Hidden[i] = o.Src->HideEmpty && t.Texts[i].trimmed().isEmpty();
            } else {
                bool allEmpty = false;
                t.Texts[i] = o.Text.Eval(St, o.Src->Format, &allEmpty);
                t.Hidden[i] = o.Src->HideEmpty && allEmpty;
            }
            if (t.Hidden[i])
                continue;
            if (o.Src->Stretch && !t.Texts[i].isEmpty()) {
                const double need = ReportTextHeight(t.Texts[i], o.Src->Font, o.Src->Width);
                // The band grows to cover the object's top plus the larger of its own and its
                // needed height. Example: a 10 mm band with an object at top 2, height 6, whose
                // text needs 15 mm, becomes 2 + 15 = 17 mm.
                t.Height = qMax(t.Height, o.Src->Top + qMax(o.Src->Height, need));
            }
        }
        return t;
    }

    // Always records the band as a row of the current page and extends that page's row range of a
    // data band's dataset, which PAGESUM reads. Items are added only when not counting.
    void Emit(const TCompiledBand& b, const TBandText& t, double y)
    {
        TPreparedPage& page = Out.Pages.last();
        const int row = int(page.Rows.size());
        page.Rows.append({b.Src->Kind, Tpl.Page.Top + y, t.Height});
        if (b.Src->Kind == TBandKind::Data && b.Ds) {
            // the rows of this page, for PAGESUM in the page footer
            auto r = St.PageRows.find(b.Ds);
            // The first row of this dataset on the page opens the range (row, row); each later row
            // moves its end. StartPage clears the ranges.
            if (r == St.PageRows.end())
                St.PageRows.insert(b.Ds, {b.Ds->CurrentRow, b.Ds->CurrentRow});
            else
                r->second = b.Ds->CurrentRow;
        }
        if (Counting)
            return;
        const double grow = t.Height - b.Src->Height;
        const double x0 = Tpl.Page.Left, y0 = Tpl.Page.Top + y;
        for (int i = 0; i < int(b.Objects.size()); ++i) {
            const TCompiledObject& co = b.Objects[i];
            const TReportObject& o = *co.Src;
            if (t.Hidden[i])
                continue;
            TPageItem it;
            it.Kind = o.Kind;
            it.Style = co.Style;
            if (o.Kind == TObjectKind::Barcode) {
                // printed as the picture of its code; an empty code prints nothing
                it.Kind = TObjectKind::Picture;
                it.Style = BarcodeStyle(co, t.Texts[i].trimmed());
                if (!it.Style)
                    continue;
            }
            double h = o.Height;
            // objects reaching the band's bottom grow with it, so frames stay closed
            if (grow > 0 && o.Kind != TObjectKind::Line && o.Top + o.Height >= b.Src->Height - 0.01)
                h += grow;
            it.Rect = QRectF(x0 + o.Left, y0 + o.Top, o.Width, h);
            it.Row = row;
            if (o.Kind == TObjectKind::Text) {
                // Only text items carry text; the number is kept alongside the shown text.
                it.Text = co.Shared(t.Texts[i]);
                if (t.Numbers[i].IsNumber()) {
                    it.HasNumber = true;
                    it.Number = t.Numbers[i].Number;
                }
            }
            page.Items.append(std::move(it));
        }
    }

    // The style whose picture is the barcode of `code` (drawn once per code); null for an empty
    // code or one the barcode's kind cannot draw (told once among the problems).
    QExplicitlySharedDataPointer<const TItemStyle> BarcodeStyle(const TCompiledObject& co, const QString& code)
    {
        if (code.isEmpty())
            return {};
        const auto known = co.Barcodes.constFind(code);
        if (known != co.Barcodes.cend())
            return *known;
        const TReportObject& o = *co.Src;
        QString why;
        // The picture's height-to-width ratio is passed along, or 0 when the object has no
        // positive width.
        const QImage img =
            BarcodeImage(o.Symbology, code, !o.HideText, o.Width > 0 ? o.Height / o.Width : 0, &why);
        QExplicitlySharedDataPointer<const TItemStyle> style;
        // A failed code is cached as a null style too, so it is not drawn again and its reason
        // enters Problems only once.
        if (img.isNull()) {
            if (!Problems.contains(why))
                Problems.append(why);
        } else {
            auto* s = new TItemStyle(*co.Style);
            // Out.Pictures starts as a copy of the compiled pictures in Run, so barcode images are
            // numbered after the template's pictures. Run clears Barcodes because these indices
            // belong to one run's output.
            s->Picture = int(Out.Pictures.size());
            Out.Pictures.append(img);
            style.reset(s);
        }
        co.Barcodes.insert(code, style);
        return style;
    }

    // Appends a page and sets St.Page to its 1-based number. The report title prints only on the
    // first page, then the page headers, then the repeated table header on continuation pages.
    // While the repeated header prints, St.Band is switched to the header's own dataset and
    // restored afterwards. BodyStart marks where the body begins, so Place never breaks a page
    // that holds only these bands.
    void StartPage(bool first)
    {
        TPreparedPage page;
        page.Width = Tpl.Page.PaperWidth();
        page.Height = Tpl.Page.PaperHeight();
        Out.Pages.append(page);
        St.Page = int(Out.Pages.size());
        St.PageRows.clear();
        Y = 0;
        for (const TCompiledBand& b : Bands)
            if (first && b.Src->Kind == TBandKind::ReportTitle)
                Put(b);
        for (const TCompiledBand& b : Bands)
            if (b.Src->Kind == TBandKind::PageHeader)
                Put(b);
        if (!first && RepeatHeader) {
            TReportDataSet* band = St.Band;
            St.Band = RepeatHeader->Ds;
            Put(*RepeatHeader);
            St.Band = band;
        }
        BodyStart = Y;
    }

    // Page footers are stacked from PageHeight minus FooterHeight downward. St.Band is null while
    // they are evaluated, so an aggregate there runs over a dataset its argument reads, not over
    // the interrupted band's. squeeze releases spare capacity of the finished page.
    void FinishPage()
    {
        double y = PageHeight() - FooterHeight();
        TReportDataSet* band = St.Band;
        St.Band = nullptr;
        // page footers keep their places whether they print or not
        for (const TCompiledBand& b : Bands)
            if (b.Src->Kind == TBandKind::PageFooter) {
                if (Shown(b)) {
                    const TBandText t = Evaluate(b);
                    Emit(b, t, y);
                }
                y += b.Src->Height;
            }
        St.Band = band;
        Out.Pages.last().Items.squeeze();
        Out.Pages.last().Rows.squeeze();
    }

    bool Shown(const TCompiledBand& b)
    {
        return !b.PrintIf || b.PrintIf->Eval(St).ToBool();
    }

    // Without a page break (titles and headers).
    void Put(const TCompiledBand& b)
    {
        // Put never breaks the page, so titles and headers taller than the page simply overflow.
        if (!Shown(b))
            return;
        const TBandText t = Evaluate(b);
        Emit(b, t, Y);
        Y += t.Height;
    }

    // A body band; `keep` more millimetres must fit below it (a header keeps its first row).
    void Place(const TCompiledBand& b, double keep = 0)
    {
        if (!Shown(b))
            return;
        TBandText t = Evaluate(b);
        // The band moves to a new page when it and `keep` would pass Limit, allowing 1e-6 mm of
        // rounding, unless nothing has been placed below the headers yet. In that case it is
        // emitted anyway, so an oversized band does not open empty pages without end. Example: Y
        // 270, header 8 mm, keep 6 mm, Limit 280 gives 284, so the page breaks.
        if (Y + t.Height + keep > Limit + 1e-6 && Y > BodyStart + 1e-6) {
            FinishPage();
            StartPage(false);
            t = Evaluate(b);   // page numbers and the like of the new page
        }
        Emit(b, t, Y);
        Y += t.Height;
    }

    // Finds the first later data band over the same dataset, even past other bands. The returned
    // pointer stays valid because Bands is not resized after Compile.
    const TCompiledBand* DataBandAfter(size_t i, TReportDataSet* ds) const
    {
        for (size_t k = i + 1; k < Bands.size(); ++k)
            if (Bands[k].Src->Kind == TBandKind::Data && Bands[k].Ds == ds)
                return &Bands[k];
        return nullptr;
    }

    // Resets the output, every object's text pool and barcode cache, the page and line counters,
    // RepeatHeader, and every dataset's CurrentRow, so each run starts from the same state.
    void Run(int totalPages)
    {
        Out = TPreparedReport();
        for (const TCompiledBand& b : Bands)
            for (const TCompiledObject& o : b.Objects) {
                o.Texts.clear();
                o.Barcodes.clear();
            }
        Out.Title = Tpl.Title;
        Out.Pictures = Pictures;
        St.TotalPages = totalPages;
        St.Band = nullptr;
        St.Line = 0;
        RepeatHeader = nullptr;
        Limit = PageHeight() - FooterHeight();
        for (const QString& name : Data.Names())
            Data.Find(name)->CurrentRow = 0;
        StartPage(true);
        for (size_t i = 0; i < Bands.size(); ++i) {
            const TCompiledBand& b = Bands[i];
            switch (b.Src->Kind) {
            case TBandKind::Header: {
                St.Band = b.Ds;
                const TCompiledBand* data = DataBandAfter(i, b.Ds);
                // The header reserves room for the first data row only when its dataset has rows;
                // for an empty dataset keep is 0.
                const double keep = data && b.Ds && b.Ds->RowCount() > 0 ? data->Src->Height : 0;
                // Cleared before placing, so a page break caused by this header does not repeat
                // the previous table's header. It is set only when the template asks for repeating
                // and a data band follows.
                RepeatHeader = nullptr;
                Place(b, keep);
                if (b.Src->Repeat && data)
                    RepeatHeader = &b;
                break;
            }
            case TBandKind::Data: {
                St.Band = b.Ds;
                // A band without a dataset, or with an unknown one, prints no rows. CurrentRow and
                // the 1-based Line are set before each Place so its expressions and PAGESUM see
                // that row. Both are reset to 0 afterwards.
                const int rows = b.Ds ? b.Ds->RowCount() : 0;
                for (int r = 0; r < rows; ++r) {
                    b.Ds->CurrentRow = r;
                    St.Line = r + 1;
                    Place(b);
                }
                if (b.Ds)
                    b.Ds->CurrentRow = 0;
                St.Line = 0;
                // the table goes on with the data bands after it ("空行") up to its footer
                break;
            }
            case TBandKind::Footer:
                St.Band = b.Ds;
                Place(b);
                // Cleared after the footer is placed, so a page break caused by the footer itself
                // still repeats the header above it.
                RepeatHeader = nullptr;
                break;
            case TBandKind::ReportSummary:
                RepeatHeader = nullptr;
                Place(b);
                break;
            default:
                break;
            }
        }
        // The last page gets its footers here, since Place only finishes pages it breaks.
        FinishPage();
    }
};

TReportEngine::TReportEngine(const TReportTemplate& report, TReportData& data, TReportFunctions& functions)
    : d(std::make_unique<Impl>(report, data, functions))
{
    // The default Log writes to the error log with the unknown-name error number. Compile runs
    // once, so Prepare can be called many times on the same template.
    Log = [](const QString& line) { XieCuoWuRiZhi(line, AppInfo.LogFile, kErrBaoBiaoZiDuan); };
    d->Compile();
}

TReportEngine::~TReportEngine() = default;

TPreparedReport TReportEngine::Prepare()
{
    // Binding on every call makes Problems reflect the datasets as they are now.
    d->Bind(Log);
    d->St = TExprState();
    d->St.Data = &d->Data;
    d->St.Functions = &d->Functions;
    // Now is fixed once, so Date and Time read the same on every page and in both passes.
    d->St.Now = Now.isValid() ? Now : TClock::Now();
    d->Counting = d->NeedsTotalPages;
    d->Run(1);
    if (d->NeedsTotalPages) {
        const int total = int(d->Out.Pages.size());
        // Bind clears the SUM/COUNT caches from the counting pass and gathers the problems again
        // without logging them a second time.
        d->Bind(nullptr);   // fresh aggregate totals, nothing told twice
        d->Counting = false;
        d->Run(total);
    }
    return std::move(d->Out);
}

QStringList TReportEngine::Problems() const
{
    // Empty before the first Prepare; afterwards these are the problems of the last Bind.
    return d->Problems;
}
