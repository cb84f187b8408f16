// A change notification and the queue of those waiting to be sent.
#pragma once
#include <QMutex>
#include <QVariant>
#include <QVector>

struct TCommandInfo {
    qint32 MessageID = -1;
    QVariant Par1;
    QVariant Par2;
    QVariant NeiRon;           // list of XML packets, one per synchronisation query
    qint32 CtrlFormHandle = 0; // id of the window that caused the change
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
