// The tab strip with close buttons.
#include "DialogRecorder.h"

#include "grid/MyPageControl.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// Each private slot is one Qt Test case run by QTEST_MAIN, and each case builds its own
// TMyPageControl so no tab state is carried from one case to the next.
class TstPageControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonFollowsActiveTab();
    void removingMiddleKeepsButtonsMatched();
    void shortCaptionLeavesRoomForButton();
    void fixedTabHeightSizesButtons();
    void emptyNameIsRefused();
    void buttonClickNamesItsTab();
};

namespace {
// The control is sized and shown before any page is added so that tabRect and the close-button
// geometry are laid out. Every AddPage must succeed, and the cases that use this helper expect the
// last page added (index 2) to be current.
void AddThree(TMyPageControl& p)
{
    p.resize(800, 30);
    p.show();
    QVERIFY(p.AddPage("_a1", "甲窗口"));
    QVERIFY(p.AddPage("_b2", "乙窗口"));
    QVERIFY(p.AddPage("_c3", "丙窗口"));
}
} // namespace

void TstPageControl::buttonFollowsActiveTab()
{
    TMyPageControl p;
    AddThree(p);
    QCOMPARE(p.currentIndex(), 2);
    // isVisibleTo(&p) checks visibility relative to the control, so the result does not depend on
    // the window actually being exposed. Only the current tab's button is expected to be visible.
    QVERIFY(!p.CloseButton(0)->isVisibleTo(&p));
    QVERIFY(!p.CloseButton(1)->isVisibleTo(&p));
    QVERIFY(p.CloseButton(2)->isVisibleTo(&p));
    p.setCurrentIndex(0);
    QVERIFY(p.CloseButton(0)->isVisibleTo(&p));
    QVERIFY(!p.CloseButton(2)->isVisibleTo(&p));
    // the button sits at the right end of its own tab
    const QRect tab = p.tabRect(0);
    QVERIFY(tab.contains(p.CloseButton(0)->geometry()));
}

void TstPageControl::removingMiddleKeepsButtonsMatched()
{
    TMyPageControl p;
    AddThree(p);
    // Removing the middle page checks that pages and buttons shift down together. Each button's
    // object name is "btn" followed by the page name, for example "_a1" becomes "btn_a1".
    p.FreePage(1);
    QCOMPARE(p.count(), 2);
    QCOMPARE(p.PageName(0), QStringLiteral("_a1"));
    QCOMPARE(p.PageName(1), QStringLiteral("_c3"));
    QCOMPARE(p.CloseButton(0)->objectName(), QStringLiteral("btn_a1"));
    QCOMPARE(p.CloseButton(1)->objectName(), QStringLiteral("btn_c3"));
    QCOMPARE(p.IndexOfPage("_b2"), -1);
    QCOMPARE(p.IndexOfPage("_c3"), 1);
    QVERIFY(p.CloseButton(p.currentIndex())->isVisibleTo(&p));
    // Which tab is current after the removal is not pinned here, so the button must either lie
    // inside its tab or be hidden.
    QVERIFY(p.tabRect(1).contains(p.CloseButton(1)->geometry()) || !p.CloseButton(1)->isVisibleTo(&p));
}

void TstPageControl::shortCaptionLeavesRoomForButton()
{
    TMyPageControl p;
    p.resize(600, 30);
    p.show();
    p.AddPage("_x1", "商品");
    // A two-character caption is padded with eight spaces in the tab text to leave room for the
    // button, while PageCaption and the tooltip keep the bare caption.
    QCOMPARE(p.tabText(0), QStringLiteral("商品        "));
    QCOMPARE(p.PageCaption(0), QStringLiteral("商品"));
    QCOMPARE(p.tabToolTip(0), QStringLiteral("商品"));
    const QRect tab = p.tabRect(0);
    // The end of the caption text is estimated as the tab's left edge, plus 2 and 5 pixels of
    // padding, plus the caption's advance width. It must end left of the close button.
    const int textRight = tab.left() + 2 + 5 + p.fontMetrics().horizontalAdvance(QStringLiteral("商品"));
    QVERIFY2(textRight < p.CloseButton(0)->geometry().left(), "caption runs under the close button");
    QVERIFY(tab.contains(p.CloseButton(0)->geometry()));
}

void TstPageControl::fixedTabHeightSizesButtons()
{
    TMyPageControl p;
    // A fixed tab height of 24 gives 20x20 buttons, and no show() is needed for that size to
    // apply.
    p.SetFixedTabHeight(24);
    p.AddPage("_x1", "窗口");
    QCOMPARE(p.CloseButton(0)->size(), QSize(20, 20));
    QCOMPARE(p.CloseButton(0)->text(), QStringLiteral("×"));
    QCOMPARE(p.CloseButton(0)->toolTip(), QStringLiteral("关闭"));
}

void TstPageControl::emptyNameIsRefused()
{
    // The recorder is created before the control so that it captures the failure message box. An
    // empty name adds no tab.
    TDialogRecorder rec;
    TMyPageControl p;
    QVERIFY(!p.AddPage(QString(), "窗口"));
    QCOMPARE(p.count(), 0);
    QCOMPARE(rec.Texts(), QStringList{QStringLiteral("PageContrl添加标签失败！")});
}

void TstPageControl::buttonClickNamesItsTab()
{
    TMyPageControl p;
    AddThree(p);
    // The signal's first argument is the clicked button itself, identified here by its object
    // name.
    QSignalSpy spy(&p, &TMyPageControl::OnBtnClick);
    QTest::mouseClick(p.CloseButton(2), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QObject*>()->objectName(), QStringLiteral("btn_c3"));
}

QTEST_MAIN(TstPageControl)
#include "tst_pagecontrol.moc"
