/*
 * Keeps a mutex-guarded queue of change notifications and converts each one to and from a
 * five-element variant list.
 */
#include "core/CommandList.h"

#include "core/AppError.h"

void TCommandList::AddCommand(qint32 messageId, const QVariant& par1, const QVariant& par2, const QVariant& neiRon)
{
    TCommandInfo c;
    c.MessageID = messageId;
    c.Par1 = par1;
    c.Par2 = par2;
    c.NeiRon = neiRon;
    // Both overloads end in the same locked append.
    AddCommand(c);
}

void TCommandList::AddCommand(const TCommandInfo& cmd)
{
    QMutexLocker lock(&fCmdLock);
    CommandListInfo.append(cmd);
}

void TCommandList::DelFirstCommand()
{
    QMutexLocker lock(&fCmdLock);
    // Removing from an empty queue does nothing.
    if (!CommandListInfo.isEmpty()) CommandListInfo.removeFirst();
}

int TCommandList::CmdCount() const
{
    QMutexLocker lock(&fCmdLock);
    return int(CommandListInfo.size());
}

QVariantList TCommandList::ToOlle(int inx) const
{
    // The mutex is recursive because CmdCount locks it again while it is held here.
    QMutexLocker lock(&fCmdLock);
    if (inx < 0 || inx >= CmdCount()) throw EAppError(QStringLiteral("Inx Is Biger than Count"));
    return CmdInfoToOle(CommandListInfo.at(inx));
}

QVariantList TCommandList::CmdInfoToOle(const TCommandInfo& cmd)
{
    // The element order is what CmdInfoFromOle reads back: id, Par1, Par2, NeiRon, window id.
    return {cmd.MessageID, cmd.Par1, cmd.Par2, cmd.NeiRon, cmd.CtrlFormHandle};
}

TCommandInfo TCommandList::CmdInfoFromOle(const QVariant& ole)
{
    TCommandInfo c;
    const QVariantList l = ole.toList();
    if (l.size() != 5) return c;   // MessageID stays -1
    c.MessageID = l[0].toInt();
    c.Par1 = l[1];
    c.Par2 = l[2];
    c.NeiRon = l[3];
    c.CtrlFormHandle = l[4].toInt();
    return c;
}
