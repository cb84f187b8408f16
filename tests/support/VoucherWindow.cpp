#include "VoucherWindow.h"

#include "ui/BaseForm.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuXinXiBase.h"

#include <QTimer>

#include <QTest>

#include <memory>

bool PlayDanJu(const QString& cls, int mode, const QString& lsh, const std::function<void(TFrmBase&)>& play)
{
    std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(cls, nullptr, FormRegistry::DanJuArgs(mode, lsh, 7)));
    if (!frm) return false;
    frm->fIsShowModal = true;
    frm->ChuShiZhi();
    bool played = false;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        QTest::qWait(20);   // loading runs after the window shows
        // on a busy machine the loading timer may still be pending: wait until it has run
        if (auto* danJu = dynamic_cast<TFrmDanJuXinXiBase*>(&f))
            if (!QTest::qWaitFor([danJu] { return !danJu->Timer1->isActive(); }, 10000)) return;
        played = true;
        play(f);
    };
    frm->ShowModal();
    TFrmBase::ModalHook = nullptr;
    return played;
}
