// Menu "清除所有数据": empties the account set and puts back its defaults, then ends the program.
#pragma once

void N46Click();
void RegisterQinCuSuJu();
