// The preview of a prepared report: its pages one below the other in a scroll area, with a zoom
// and a bar to go from page to page.
#pragma once
#include "report/BaoBiaoYeMian.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class TPreviewCanvas;

class TReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit TReportPreview(QWidget* parent = nullptr);

    void SetReport(const TPreparedReport& r);
    const TPreparedReport& Report() const { return fReport; }
    // 1 = full size on the screen.
    void SetZoom(double zoom);
    double Zoom() const { return fZoom; }

    int PageCount() const { return int(fReport.Pages.size()); }
    // 0-based page at the top of the view.
    int CurrentPage() const;
    void GoToPage(int page);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class TPreviewCanvas;
    double PxPerMm() const;
    // Top of page `page` in the canvas, in pixels (PageCount(): the end of the last page).
    int PageTop(int page) const;
    // The page at canvas height `y`: the last one whose top is not below it.
    int PageAt(int y) const;
    void Relayout();
    void UpdateNav();

    TPreparedReport fReport;
    QVector<int> fTops;   // page tops in the canvas, then the end of the last page
    double fZoom = 1;
    TPreviewCanvas* fCanvas = nullptr;
    QScrollArea* fScroll = nullptr;
    QToolButton *fFirst = nullptr, *fPrev = nullptr, *fNext = nullptr, *fLast = nullptr;
    QLabel* fPageLabel = nullptr;
};
