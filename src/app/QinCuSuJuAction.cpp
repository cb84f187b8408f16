/*
 * N46Click asks for confirmation, runs the statements from QinCuSuJuSql through Dm1 under the
 * clear-data permission, and on success clears QueRenGuanBi and closes the main window without the
 * usual question. RegisterQinCuSuJu binds it to the handler name "N46Click".
 */
#include "app/QinCuSuJuAction.h"

#include "core/AppInfo.h"
#include "core/CommandList.h"
#include "core/Dialogs.h"
#include "core/QuanXian.h"
#include "ui/FormRegistry.h"
#include "app/ZuCuangKou.h"
#include "data/QinCuSuJu.h"
#include "data/SuJuMuKuai.h"

void N46Click()
{
    if (!QueRenShanChu(QStringLiteral("此操作将清除所有单据记录和基本资料，不可挽回，请谨慎使用！！！"))) return;
    QString message;
    TCommandInfo cmd;
    // MessageID -1 is sent with the statements that clear the data.
    cmd.MessageID = -1;
    if (!Dm1 || !Dm1->dmExcSql(QinCuSuJuSql(), 0, message, cmd, kQxQinCuSuJu)) {
        TiShiKuang(QStringLiteral("清除数据失败！") + message);
        return;
    }
    TiShiKuang(QStringLiteral("数据清除成功，软件将自动关闭！"));
    // QueRenGuanBi is cleared before closing, so the program ends without asking for confirmation
    // again.
    QueRenGuanBi = false;
    if (FrmZuCuangKou) FrmZuCuangKou->CloseWithoutAsking();
}

void RegisterQinCuSuJu()
{
    FormRegistry::RegisterAction(QStringLiteral("N46Click"), [] { N46Click(); });
}
