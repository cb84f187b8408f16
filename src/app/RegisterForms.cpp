// Every window class of the program, by the name the menu and the buttons use.
#include "app/FormRegistry.h"

#include "admin/TuXinCuangKou.h"

void RegisterProgramForms()
{
    RegisterFormClass<TFrmTuXinCanDan>(QStringLiteral("TFrmTuXinCanDan"));
}
