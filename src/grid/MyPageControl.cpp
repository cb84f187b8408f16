/*
 * A tab bar in which each tab keeps a page name in its tab data and has a close button in
 * FCloseBtn at the same index. Captions are padded with blanks so each tab leaves room for the
 * button. PlaceButtons moves each button to the right edge of its tab and shows it only on the
 * current tab, unless the page is marked fixed. paintEvent draws the tab shapes, fills them with
 * the active or inactive colour and writes the captions without their padding. Adding, removing,
 * resizing, relayout and a change of current tab all call PlaceButtons.
 */
#include "grid/MyPageControl.h"

#include "core/Dialogs.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolButton>

namespace {
// PageCaption strips these blanks again; pages that cannot be closed have none.
const QString kButtonRoom = QStringLiteral("        ");   // eight blanks leave room for the button
// Dynamic property on a button; true hides the button for good.
const char* const kFixedPage = "fixedPage";
}

TMyPageControl::TMyPageControl(QWidget* parent) : QTabBar(parent)
{
    FActivePageColor = palette().color(QPalette::Highlight);
    FDeActivePageColor = palette().color(QPalette::Button);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setUsesScrollButtons(true);
    setDrawBase(true);
    connect(this, &QTabBar::currentChanged, this, [this](int) { PlaceButtons(); });
}

TMyPageControl::~TMyPageControl() = default;   // the buttons are children and go with the control

bool TMyPageControl::AddPage(const QString& tsName, const QString& capStr)
{
    if (tsName.isEmpty()) {
        // An empty name adds nothing: TiShiKuang is called and the method returns false.
        TiShiKuang(QStringLiteral("PageContrl添加标签失败！"));
        return false;
    }
    auto* btn = new QToolButton(this);
    // The object name "btn" + tsName lets an OnBtnClick receiver tell which page the button
    // belongs to.
    btn->setObjectName(QStringLiteral("btn") + tsName);
    btn->setAutoRaise(true);
    btn->setText(QStringLiteral("×"));
    btn->setToolTip(QStringLiteral("关闭"));
    btn->setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setBold(true);
    f.setPointSize(qMax(6, font().pointSize() + 2));
    btn->setFont(f);
    btn->setStyleSheet(QStringLiteral("QToolButton { color: gray; border: none; background: transparent; }"
                                      "QToolButton:hover { color: red; }"));
    // The button side is the fixed tab height minus 4, or else the font height plus 6.
    const int side = FFixedTabHeight > 0 ? FFixedTabHeight - 4 : fontMetrics().height() + 6;
    btn->setFixedSize(side, side);
    connect(btn, &QToolButton::clicked, this, [this, btn] { Q_EMIT OnBtnClick(btn); });
    // The button is appended before addTab, which adds at the end, so button index and tab index
    // stay equal.
    FCloseBtn.append(btn);

    const int i = addTab(capStr + kButtonRoom);
    setTabData(i, tsName);
    setTabToolTip(i, capStr);
    setCurrentIndex(i);
    // The explicit call covers the case where the new tab was already current, when currentChanged
    // is not emitted.
    PlaceButtons();
    return true;
}

void TMyPageControl::FreePage(int tabIndex)
{
    if (tabIndex < 0 || tabIndex >= count()) {
        TiShiKuang(QStringLiteral("PageContrl") + QString::number(tabIndex) + QStringLiteral("\r\n") +
                   QStringLiteral("标签不存在"));
        return;
    }
    QToolButton* btn = FCloseBtn.takeAt(tabIndex);
    btn->hide();
    // deleteLater is used because the request to close may come from this very button's clicked
    // signal, still on the stack.
    btn->deleteLater();
    removeTab(tabIndex);
    PlaceButtons();
}

int TMyPageControl::IndexOfPage(const QString& tsName) const
{
    // Names are not forced to be unique; the first tab with the name is returned.
    for (int i = 0; i < count(); ++i)
        if (tabData(i).toString() == tsName) return i;
    return -1;
}

QString TMyPageControl::PageName(int index) const
{
    return tabData(index).toString();
}

QString TMyPageControl::PageCaption(int index) const
{
    QString t = tabText(index);
    // The caption is chopped only when the padding is there, so captions of fixed pages come back
    // whole.
    if (t.endsWith(kButtonRoom)) t.chop(kButtonRoom.size());
    return t;
}

QToolButton* TMyPageControl::CloseButton(int index) const
{
    return index >= 0 && index < FCloseBtn.size() ? FCloseBtn[index] : nullptr;
}

void TMyPageControl::SetActivePageColor(const QColor& c)
{
    FActivePageColor = c;
    update();
}

void TMyPageControl::SetDeActivePageColor(const QColor& c)
{
    FDeActivePageColor = c;
    update();
}

void TMyPageControl::SetFixedTabHeight(int h)
{
    FFixedTabHeight = h;
    // A height of 0 or less falls back to the font-based side; updateGeometry is needed because
    // tabSizeHint changes.
    const int side = h > 0 ? h - 4 : fontMetrics().height() + 6;
    for (QToolButton* b : std::as_const(FCloseBtn)) b->setFixedSize(side, side);
    updateGeometry();
    PlaceButtons();
}

QSize TMyPageControl::tabSizeHint(int index) const
{
    QSize s = QTabBar::tabSizeHint(index);
    // Only the height is fixed; the width still comes from QTabBar and includes the padding.
    if (FFixedTabHeight > 0) s.setHeight(FFixedTabHeight);
    return s;
}

void TMyPageControl::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (!r.isValid() || !rect().intersects(r)) continue;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        // The text is cleared so the style draws only the shape; the caption is drawn 5 pixels in
        // over a fill inset by 2 pixels, except at the bottom.
        opt.text.clear();
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        const QRect inner = r.adjusted(2, 2, -2, 0);
        p.fillRect(inner, i == currentIndex() ? FActivePageColor : FDeActivePageColor);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(inner.left() + 5, inner.top(), inner.width() - 5, inner.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, PageCaption(i));
    }
}

void TMyPageControl::resizeEvent(QResizeEvent* e)
{
    QTabBar::resizeEvent(e);
    PlaceButtons();
}

void TMyPageControl::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    PlaceButtons();
}

void TMyPageControl::SetClosable(const QString& tsName, bool closable)
{
    const int i = IndexOfPage(tsName);
    if (i < 0 || i >= FCloseBtn.size()) return;
    FCloseBtn[i]->setProperty(kFixedPage, !closable);
    // Switching closability adds or removes the padding, so a fixed page's tab becomes narrower.
    setTabText(i, PageCaption(i) + (closable ? kButtonRoom : QString()));
    PlaceButtons();
}

void TMyPageControl::PlaceButtons()
{
    for (int i = 0; i < FCloseBtn.size(); ++i) {
        QToolButton* b = FCloseBtn[i];
        const QRect r = tabRect(i);
        // The button sits 1 pixel in from the tab's right edge and is centred in height: in a tab
        // from x 0 and 100 pixels wide, an 18-pixel button goes to x 81.
        b->move(r.left() + r.width() - b->width() - 1, r.top() + (r.height() - b->height()) / 2);
        b->setVisible(i == currentIndex() && !b->property(kFixedPage).toBool());
        b->raise();
    }
}
