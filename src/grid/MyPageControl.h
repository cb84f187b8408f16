// Tab strip of the main window: one tab per child window, a close button on the active tab.
#pragma once
#include <QColor>
#include <QTabBar>
#include <QVector>

class QToolButton;

class TMyPageControl : public QTabBar {
    Q_OBJECT
public:
    explicit TMyPageControl(QWidget* parent = nullptr);
    ~TMyPageControl() override;

    // Adds tab `tsName` with its button "btn" + tsName and makes it active.
    bool AddPage(const QString& tsName, const QString& capStr);
    void FreePage(int tabIndex);
    int IndexOfPage(const QString& tsName) const;
    QString PageName(int index) const;
    QString PageCaption(int index) const;   // caption without the room left for the button
    QToolButton* CloseButton(int index) const;
    // A page that cannot be closed shows no close button.
    void SetClosable(const QString& tsName, bool closable);

    QColor ActivePageColor() const { return FActivePageColor; }
    QColor DeActivePageColor() const { return FDeActivePageColor; }
    void SetActivePageColor(const QColor& c);
    void SetDeActivePageColor(const QColor& c);
    // 0 = tabs as high as the font needs; else every tab has this height.
    void SetFixedTabHeight(int h);
    int FixedTabHeight() const { return FFixedTabHeight; }

Q_SIGNALS:
    // A tab's close button was clicked; the button is the sender.
    void OnBtnClick(QObject* sender);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void tabLayoutChange() override;
    QSize tabSizeHint(int index) const override;

private:
    void PlaceButtons();

    QVector<QToolButton*> FCloseBtn;
    QColor FActivePageColor;
    QColor FDeActivePageColor;
    int FFixedTabHeight = 0;
};
