// Receivers of the data module's change notifications. Every window is one; the data module
// delivers each notification to all living receivers, oldest first.
#pragma once

#include <QList>

struct TCommandInfo;

class ICommandReceiver {
public:
    ICommandReceiver();
    virtual ~ICommandReceiver();
    ICommandReceiver(const ICommandReceiver&) = delete;
    ICommandReceiver& operator=(const ICommandReceiver&) = delete;

    virtual void ExecuteCmd(const TCommandInfo& cmd) = 0;

    // Calls `deliver` for every receiver alive now, oldest first; a receiver destroyed by an
    // earlier one's handling is skipped.
    template <class Fn>
    static void ForEachReceiver(Fn&& deliver)
    {
        const QList<Entry> snapshot = Entries();
        for (const Entry& e : snapshot)
            if (IsAlive(e)) deliver(*e.receiver);
    }

private:
    struct Entry {
        ICommandReceiver* receiver;
        quint64 serial;
    };
    static QList<Entry> Entries();
    static bool IsAlive(const Entry& e);
    quint64 fSerial;
};
