// Every window class of the program, by the name the menu and the buttons use.
#include "app/FormRegistry.h"

#include "admin/TuXinCuangKou.h"
#include "app/AppInfo.h"
#include "app/Dialogs.h"
#include "app/Helpers.h"
#include "data/SuJuMuKuai.h"

namespace {

// Until the account-set selection and the login window exist, the program works in the
// template account set as its default operator.
void RegisterInterimStartup()
{
    FormRegistry::RegisterStartupStep(QStringLiteral("ZangTaoXuanZe"), [] {
        ZtInfo.Name = QStringLiteral("默认账套");
        ZtInfo.DirName = QStringLiteral("defzt");
        ZtInfo.Path = AppInfo.AppPath + QStringLiteral("defzt/");
        ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
        return true;
    });
    FormRegistry::RegisterStartupStep(QStringLiteral("DenLu"), [] {
        QString message;
        if (Dm1 && Dm1->dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message)) return true;
        if (!message.isEmpty()) TiShiKuang(message);
        return false;
    });
}

} // namespace

void RegisterProgramForms()
{
    RegisterFormClass<TFrmTuXinCanDan>(QStringLiteral("TFrmTuXinCanDan"));
    RegisterInterimStartup();
}
