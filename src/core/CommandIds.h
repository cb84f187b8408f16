// The numbers of the change notifications passed between windows and instances.
#pragma once
#include <QtGlobal>

enum : qint32 {
    kCmdZangTaoAdded = 1128,
    kCmdFenLeiAdded = 1131,
    kCmdFenLeiChanged = 1132,
    kCmdFenLeiDeleted = 1133,
    kCmdRecordAdded = 1134,
    kCmdRecordChanged = 1135,
    kCmdRecordDeleted = 1136,
    kCmdRecordOther = 1137,
    kCmdXtszSaved = 1138,
    kCmdOperatorEnabled = 1139,
    kCmdRightsChanged = 1140,
    kCmdOperatorDisabled = 1141,
    kCmdImportDone = 1146,
};
