// Every window class of the program, by the name the menu and the buttons use.
#include "app/FormRegistry.h"

#include "admin/TuXinCuangKou.h"
#include "app/AppInfo.h"
#include "app/DenLu.h"
#include "app/QinCuSuJuAction.h"
#include "app/Dialogs.h"
#include "app/Helpers.h"
#include "data/SuJuMuKuai.h"

namespace {

// Until the account-set selection exists, the program works in the template account set.
void RegisterInterimStartup()
{
    FormRegistry::RegisterStartupStep(QStringLiteral("ZangTaoXuanZe"), [] {
        ZtInfo.Name = QStringLiteral("默认账套");
        ZtInfo.DirName = QStringLiteral("defzt");
        ZtInfo.Path = AppInfo.AppPath + QStringLiteral("defzt/");
        ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
        return true;
    });
}

} // namespace

void RegisterProgramForms()
{
    RegisterFormClass<TFrmTuXinCanDan>(QStringLiteral("TFrmTuXinCanDan"));
    RegisterInterimStartup();
    RegisterLogin();
    RegisterQinCuSuJu();
}
