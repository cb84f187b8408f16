// Shared records: the operator with his rights, change notifications and their queue.
#pragma once
#include "core/QuanXian.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Right names, indexed by right number 1..kQuanXianCount (index 0 is empty).
const QStringList& QuanXianMin();

class TUser {
public:
    QString ID;
    QString Name;
    QString Pass;       // MD5Str of the password
    QString QuanXian;   // rights string, character n = right n

    bool GetQuanXian(int n) const;
    QVariantList ToOle() const;
    bool FromOle(const QVariant& v);   // false (and unchanged) unless four values
};

struct TCommandInfo {
    qint32 MessageID = -1;
    QVariant Par1;
    QVariant Par2;
    QVariant NeiRon;           // list of XML packets, one per synchronisation query
    qint32 CtrlFormHandle = 0; // id of the window that caused the change
};

// Notification ids.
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

class TCommandList {
public:
    void AddCommand(qint32 messageId, const QVariant& par1, const QVariant& par2, const QVariant& neiRon);
    void AddCommand(const TCommandInfo& cmd);
    void DelFirstCommand();
    int CmdCount() const;
    // Throws EAppError("Inx Is Biger than Count") for an index outside 0..CmdCount-1.
    QVariantList ToOlle(int inx) const;

    static QVariantList CmdInfoToOle(const TCommandInfo& cmd);
    static TCommandInfo CmdInfoFromOle(const QVariant& ole);

private:
    mutable QRecursiveMutex fCmdLock;
    QVector<TCommandInfo> CommandListInfo;
};
