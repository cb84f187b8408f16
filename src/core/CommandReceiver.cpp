/*
 * Keeps a registry of every living receiver with its serial number, in order of construction, so
 * deliveries can skip receivers destroyed during the loop.
 */
#include "core/CommandReceiver.h"

namespace {
struct Registry {
    QList<ICommandReceiver*> receivers;
    QList<quint64> serials;
    // Serials only grow, so a new receiver at a freed address never matches an old entry.
    quint64 next = 1;
};
Registry& Reg()
{
    static Registry r;
    return r;
}
} // namespace

ICommandReceiver::ICommandReceiver() : fSerial(Reg().next++)
{
    Reg().receivers << this;
    Reg().serials << fSerial;
}

ICommandReceiver::~ICommandReceiver()
{
    const qsizetype i = Reg().receivers.indexOf(this);
    if (i >= 0) {
        Reg().receivers.removeAt(i);
        Reg().serials.removeAt(i);
    }
}

QList<ICommandReceiver::Entry> ICommandReceiver::Entries()
{
    QList<Entry> out;
    out.reserve(Reg().receivers.size());
    for (qsizetype i = 0; i < Reg().receivers.size(); ++i) out << Entry{Reg().receivers.at(i), Reg().serials.at(i)};
    return out;
}

bool ICommandReceiver::IsAlive(const Entry& e)
{
    const qsizetype i = Reg().receivers.indexOf(e.receiver);
    return i >= 0 && Reg().serials.at(i) == e.serial;
}
