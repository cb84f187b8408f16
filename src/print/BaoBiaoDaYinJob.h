// What "打印报表" hands to printing: the report's print window, its template kind and the
// result as data packets; and the hooks that print it (tests replace them). Statistics windows
// and the product list's labels print through them.
#pragma once
#include <QString>

class QWidget;
class TCols_vo;

// What "打印报表" hands to printing.
struct TTonJiDaYinJob {
    QString BaoBiaoDaYinClass;   // report print window
    QString MuBanLeiXin;         // template kind
    QString Caption;             // window caption (the report's title)
    const TCols_vo* Zbzd = nullptr;
    QString JieGuo;              // the whole result, data packet
    QString TiaoJian;            // the conditions row, data packet
};

// Printing a statistics result: choosing the template, then printing or previewing it in the
// window's report print window. Tests replace it.
class TTonJiDaYinHooks {
public:
    virtual ~TTonJiDaYinHooks() = default;
    virtual void DaYin(QWidget* owner, const TTonJiDaYinJob& job);
};
// Installs other hooks (nullptr = the default); returns the previous ones. Not owned.
TTonJiDaYinHooks* SetTonJiDaYinHooks(TTonJiDaYinHooks* hooks);
TTonJiDaYinHooks& TonJiDaYinHooks();
