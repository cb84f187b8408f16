// Every window class of the program, by the name the menu and the buttons use.
#include "app/FormRegistry.h"

#include "admin/TuXinCuangKou.h"
#include "app/AppInfo.h"
#include "app/DenLu.h"
#include "app/QinCuSuJuAction.h"
#include "app/ZangTaoBeiFen.h"
#include "app/ZangTaoXuanZe.h"

void RegisterProgramForms()
{
    RegisterFormClass<TFrmTuXinCanDan>(QStringLiteral("TFrmTuXinCanDan"));
    FormRegistry::RegisterStartupStep(QStringLiteral("ZangTaoXuanZe"), [] { return RunZangTaoXuanZe(); });
    RegisterLogin();
    RegisterQinCuSuJu();
    RegisterBackupActions();
}
