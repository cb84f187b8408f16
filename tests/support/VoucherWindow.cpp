/*
 * Opens voucher windows from a test the way the program's lists do, and drives them once they are
 * ready. A window is created through the form registry and shown either modally or in an MDI area.
 * The test's callback runs only after the window's "Timer1" has stopped, and for hosted windows
 * only after the window is active. PlayDanJu runs the callback through a one-shot
 * TFrmBase::ModalHook. PlayHosted queues its driver on a zero timer ahead of the modal loop, or
 * runs it directly after docking. ReadyToScan, ScanCode and TypeInCell then feed keys into the
 * focused grid cell.
 */
#include "VoucherWindow.h"

#include "Child.h"

#include "grid/MyStringGrid2.h"
#include "ui/BaseForm.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuXinXiBase.h"
#include "vouchers/SangPinGrid.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <QTest>

#include <memory>

bool WaitLoaded(TFrmBase& frm)
{
    auto* danJu = dynamic_cast<TFrmDanJuXinXiBase*>(&frm);
    // For a form that is not a TFrmDanJuXinXiBase the cast gives null, so the result is true at
    // once. Otherwise it waits up to 10 s for the load timer to stop.
    return !danJu || QTest::qWaitFor([danJu] { return !Child<QTimer>(danJu, "Timer1")->isActive(); }, 10000);
}

bool PlayDanJu(const QString& cls, int mode, const QString& lsh, const std::function<void(TFrmBase&)>& play)
{
    std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(cls, nullptr, FormRegistry::DanJuArgs(TXianShiFangShi(mode), lsh, 7)));
    if (!frm) return false;
    frm->fIsShowModal = true;
    frm->ChuShiZhi();
    bool played = false;
    // The hook captures `played` and `play` by reference, so it must be cleared before this
    // function returns. `played` stays false when the hook never runs or the window never loads,
    // and that false is what PlayDanJu reports.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (!WaitLoaded(f)) return;
        played = true;
        play(f);
    };
    frm->ShowModal();
    // Reset right after the modal loop ends, so a later ShowModal does not call a lambda whose
    // captured locals are gone.
    TFrmBase::ModalHook = nullptr;
    return played;
}

bool HostShown(const TFrmBase* frm)
{
    return frm && frm->HostWindow()->isVisible();
}

bool PlayHosted(TFrmDanJuXinXiBase* frm, TVoucherHost host, const std::function<void()>& play)
{
    // The QPointer turns null if `play` closes and deletes the form, so every step after the wait
    // checks `p` before touching the window.
    QPointer<TFrmDanJuXinXiBase> p(frm);
    bool played = false;
    const auto run = [&] {
        if (!QTest::qWaitFor([&] { return !p || !Child<QTimer>(p, "Timer1")->isActive(); }, 10000) || !p)
            return;
        QWidget* window = p->HostWindow()->window();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) return;
        played = true;
        play();
    };
    // ShowModal blocks, so the driver is queued on a zero timer that fires inside the dialog's own
    // event loop.
    if (host == TVoucherHost::Dialog) {
        QTimer::singleShot(0, [&] {
            run();
            // still open: ended without its close question
            if (p)
                if (auto* dlg = qobject_cast<QDialog*>(p->HostWindow()); dlg && dlg->isVisible()) dlg->QDialog::done(0);
        });
        frm->ShowModal();
        // Deleting a null pointer is a no-op, so this covers both a form still alive and one
        // already gone.
        delete p.data();
        return played;
    }
    // The MDI area lives on this stack frame. The sub-window and its form must go before the area
    // does.
    QMdiArea area;
    area.resize(1100, 700);
    area.show();
    frm->ShowAsMdiChild(&area);
    run();
    if (p && p->MdiWindow()) delete p->MdiWindow();   // the form goes with it
    return played;
}

bool ReadyToScan(QWidget& w)
{
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return false;
    auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
    // Fails when row 1 of the 商品名称 column cannot take the focus, for example in a read-only grid.
    if (!sp->Grid()->FocusCell(sp->ColOf(TSangPinGrid::kSpmc), 1)) return false;
    sp->Grid()->setFocus();
    return true;
}

void ScanCode(const QString& code)
{
    // each key to the widget that has the focus then (the first opens the grid's editor)
    for (QChar c : code) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // The Enter key ends the code, as a scanner's suffix does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

bool TypeInCell(TMyStringGrid2* grid, int col, int row, const QString& text)
{
    if (!grid->FocusCell(col, row)) return false;
    grid->ShowEditor();
    // ShowEditor may not produce an editor, for example on a read-only cell, so that case is
    // reported as false.
    if (!grid->InplaceEditor()) return false;
    grid->InplaceEditor()->setFocus();
    QTest::keyClicks(grid->InplaceEditor(), text);
    return true;
}
