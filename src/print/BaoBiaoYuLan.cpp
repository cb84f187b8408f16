/*
 * Lays a prepared report's pages one below another on a canvas inside a scroll area and moves
 * between them. Relayout turns zoom and screen resolution into a pixel top for each page in fTops,
 * adds the end of the last page as a final entry, and sizes the canvas from them. The canvas
 * paints only the pages the paint event exposes. GoToPage scrolls a page's top to kGap below the
 * view's top, and CurrentPage reads the page back from the scroll value. Both need fTops to match
 * the current report and zoom, so SetReport and SetZoom call Relayout before moving.
 */
#include "print/BaoBiaoYuLan.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kGap = 12;   // pixels around and between pages
}

class TPreviewCanvas : public QWidget {
public:
    explicit TPreviewCanvas(TReportPreview* owner) : QWidget(owner), fOwner(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        const TPreparedReport& r = fOwner->fReport;
        const double px = fOwner->PxPerMm();
        // Starts one page before the page whose top is at or above the exposed top; the break
        // below cuts off the pages further down.
        for (int i = qMax(0, fOwner->PageAt(e->rect().top()) - 1); i < r.Pages.size(); ++i) {
            const TPreparedPage& pg = r.Pages.at(i);
            const QRect page(kGap, fOwner->PageTop(i), qRound(pg.Width * px), qRound(pg.Height * px));
            // Tops rise with the index, so once a page starts below the exposed area, every later
            // page does too.
            if (page.top() > e->rect().bottom()) break;
            // The 3 extra pixels take in the shadow drawn below and to the right of the page.
            if (!page.adjusted(0, 0, 3, 3).intersects(e->rect())) continue;
            p.fillRect(page.translated(3, 3), QColor(0x40, 0x40, 0x40));
            p.fillRect(page, Qt::white);
            p.save();
            p.translate(page.topLeft());
            // The painter is translated so the page's top-left is (0, 0) for PaintReportPage, and
            // clipped so items reaching past the page edge stay off the gap and the shadow.
            p.setClipRect(QRect(QPoint(0, 0), page.size()));
            PaintReportPage(p, r, i, px);
            p.restore();
        }
    }

private:
    TReportPreview* fOwner;
};

TReportPreview::TReportPreview(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(4, 2, 4, 2);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        nav->addWidget(b);
        return b;
    };
    fFirst = button("btnFirstPage", QStringLiteral("首页"));
    fPrev = button("btnPriorPage", QStringLiteral("上一页"));
    fNext = button("btnNextPage", QStringLiteral("下一页"));
    fLast = button("btnLastPage", QStringLiteral("末页"));
    fPageLabel = new QLabel(this);
    fPageLabel->setObjectName(QStringLiteral("lblPage"));
    nav->addWidget(fPageLabel);
    nav->addStretch();
    v->addLayout(nav);
    fScroll = new QScrollArea(this);
    fScroll->setObjectName(QStringLiteral("scrlPages"));
    // The canvas keeps the size Relayout gives it, so the scroll range covers every page.
    fScroll->setWidgetResizable(false);
    fScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Without focus the scroll area leaves page and arrow keys to keyPressEvent below.
    fScroll->setFocusPolicy(Qt::NoFocus);
    fScroll->setBackgroundRole(QPalette::Dark);
    fCanvas = new TPreviewCanvas(this);
    fScroll->setWidget(fCanvas);
    v->addWidget(fScroll, 1);
    connect(fFirst, &QToolButton::clicked, this, [this] { GoToPage(0); });
    connect(fPrev, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(fNext, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(fLast, &QToolButton::clicked, this, [this] { GoToPage(PageCount() - 1); });
    // Any scrolling, by bar, wheel or keys, refreshes the page label and the buttons.
    connect(fScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateNav(); });
    Relayout();
}

void TReportPreview::SetReport(const TPreparedReport& r)
{
    const int page = CurrentPage();
    fReport = r;
    Relayout();
    // With no pages the index becomes -1, which GoToPage raises to 0.
    GoToPage(qMin(page, PageCount() - 1));
}

void TReportPreview::SetZoom(double zoom)
{
    if (zoom <= 0) return;
    const int page = CurrentPage();
    fZoom = zoom;
    Relayout();
    GoToPage(page);
}

double TReportPreview::PxPerMm() const
{
    // At zoom 1 on a 96 dpi screen this is 96 / 25.4 ≈ 3.78 pixels per mm, so a 297 mm page is
    // 1123 pixels high.
    return fZoom * logicalDpiX() / 25.4;
}

int TReportPreview::PageTop(int page) const
{
    // Out-of-range pages are clamped into fTops, and PageCount() picks its last entry, the end of
    // the last page.
    return fTops.value(qBound(0, page, int(fTops.size()) - 1), kGap);
}

int TReportPreview::CurrentPage() const
{
    // Adds back the kGap that GoToPage subtracts: with tops {12, 1147, 2282}, GoToPage(1) sets
    // 1135, and this reads PageAt(1147) = 1.
    return PageAt(fScroll->verticalScrollBar()->value() + kGap);
}

int TReportPreview::PageAt(int y) const
{
    if (fTops.size() < 2) return 0;
    // The search leaves out the end entry, so a y below the last page still gives the last page.
    // upper_bound finds the first top above y, and the page before it is the answer; a y above the
    // first top gives 0.
    const auto it = std::upper_bound(fTops.begin(), fTops.end() - 1, y);
    return qMax(0, int(it - fTops.begin()) - 1);
}

void TReportPreview::GoToPage(int page)
{
    page = qBound(0, page, qMax(0, PageCount() - 1));
    fScroll->verticalScrollBar()->setValue(PageTop(page) - kGap);
    // setValue emits valueChanged only when the value changes, so the bar is refreshed here as
    // well.
    UpdateNav();
}

void TReportPreview::Relayout()
{
    const double px = PxPerMm();
    double w = 0;
    fTops.resize(fReport.Pages.size() + 1);
    int top = kGap;
    for (int i = 0; i < fReport.Pages.size(); ++i) {
        fTops[i] = top;
        top += qRound(fReport.Pages.at(i).Height * px) + kGap;
    }
    fTops.last() = top;
    for (const TPreparedPage& p : fReport.Pages) w = qMax(w, p.Width);
    // The width is the widest page plus a gap on each side and 3 pixels of shadow. The height is
    // the end entry, which already holds the trailing gap, plus the shadow.
    fCanvas->resize(qRound(w * px) + 2 * kGap + 3, PageTop(PageCount()) + 3);
    fCanvas->update();
    UpdateNav();
}

void TReportPreview::UpdateNav()
{
    const int n = PageCount();
    const int cur = CurrentPage();
    fPageLabel->setText(n == 0 ? QString() : QStringLiteral("第 %1 页，共 %2 页").arg(cur + 1).arg(n));
    // With no pages, n and cur are both 0, so every button is disabled.
    fFirst->setEnabled(cur > 0);
    fPrev->setEnabled(cur > 0);
    fNext->setEnabled(cur + 1 < n);
    fLast->setEnabled(cur + 1 < n);
}

void TReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: GoToPage(CurrentPage() + 1); return;
    case Qt::Key_PageUp: GoToPage(CurrentPage() - 1); return;
    case Qt::Key_Home: GoToPage(0); return;
    case Qt::Key_End: GoToPage(PageCount() - 1); return;
    case Qt::Key_Down: fScroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Up: fScroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    default: QWidget::keyPressEvent(e);
    }
}
