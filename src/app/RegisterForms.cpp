// Every window class of the program, by the name the menu and the buttons use.
#include "app/FormRegistry.h"

#include "admin/CaoZuoYuanGuanLi.h"
#include "admin/TuXinCuangKou.h"
#include "app/AppInfo.h"
#include "app/DenLu.h"
#include "app/QinCuSuJuAction.h"
#include "app/ZangTaoBeiFen.h"
#include "app/ZangTaoXuanZe.h"
#include "basicdata/SangPinZiLiao.h"
#include "basicdata/WangLaiDanWei.h"
#include "basicdata/YuanGonZiLiao.h"

void RegisterProgramForms()
{
    RegisterFormClass<TFrmTuXinCanDan>(QStringLiteral("TFrmTuXinCanDan"));
    FormRegistry::RegisterStartupStep(QStringLiteral("ZangTaoXuanZe"), [] { return RunZangTaoXuanZe(); });
    RegisterLogin();
    RegisterQinCuSuJu();
    RegisterBackupActions();
    RegisterFormClass<TFrmSangPinZiLiaoGuanLi>(QStringLiteral("TFrmSangPinZiLiaoGuanLi"));
    RegisterFormClass<TFrmWangLaiDanWeiGuanLi>(QStringLiteral("TFrmWangLaiDanWeiGuanLi"));
    RegisterFormClass<TFrmYuanGonZiLiaoGuanLi>(QStringLiteral("TFrmYuanGonZiLiaoGuanLi"));
    RegisterFormClass<TFrmCaoZuoYuanGuanLi>(QStringLiteral("TFrmCaoZuoYuanGuanLi"));
}
