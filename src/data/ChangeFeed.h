// Changes seen by every computer on a server account set. After a write, the command that goes
// into this program's notification queue is also written to table tbml, whose trigger posts the
// event ORAVEL_TBML at commit. Every program listens on an attachment of its own and, on the
// event, queues the commands of the other programs that it has not seen yet, so the same
// dispatcher hands them to the open windows. An attachment that is lost is made again within a
// second; the commands missed meanwhile are queued then.
// Ids are drawn before the commit, so a lower id may commit after a higher one: every id below
// the highest seen that has not arrived yet is kept as a gap and asked for again at each look,
// until it arrives or is older than kGapKeepMinutes (a writer that rolled back never fills it).
#pragma once
#include "data/FbConnection.h"

#include <QObject>
#include <QElapsedTimer>
#include <QMap>

#include <functional>

class QTimer;
class TCommandList;
struct TCommandInfo;

class TChangeFeed : public QObject {
    Q_OBJECT
public:
    static const QByteArray kEvent;
    static constexpr int kCheckMs = 1000;
    // Commands older than this are removed from tbml when a program starts listening.
    static constexpr int kKeepDays = 2;
    static constexpr int kGapKeepMinutes = 30;
    // At most this many gaps are kept (the oldest go first).
    static constexpr int kMaxGaps = 20000;

    TChangeFeed(const TFbSite& site, TCommandList& queue, QObject* parent = nullptr);
    ~TChangeFeed() override;

    // Attaches and listens; false with `error` (it keeps trying every kCheckMs all the same).
    bool Start(QString& error);
    // Writes `cmd` for the other programs: in `db`'s open transaction, so that it goes out with
    // that transaction's commit, or on its own.
    bool Publish(TFbConnection& db, const TCommandInfo& cmd);
    bool Listening() const { return fListening; }
    // Called on the program's thread whenever the listening attachment is lost or made again.
    std::function<void(bool listening)> OnListeningChanged;
    // The listening attachment's id (mon$attachment_id), 0 when not attached.
    qint64 AttachmentId() const { return fAttachmentId; }
    const TFbSite& Site() const { return fSite; }

private:
    bool Connect(QString& error);
    void Arrived();
    void Lost();
    void Check();
    bool CatchUp();
    TFbSite fSite;
    TCommandList& fQueue;
    TFbConnection fCon;
    QString fClientId;
    qint64 fLastId = -1;   // the highest id seen
    QMap<qint64, qint64> fGaps;   // ids below fLastId not seen yet, with when they were first missed
    QElapsedTimer fClock;
    qint64 fAttachmentId = 0;
    bool fListening = false;
    QTimer* fTimer = nullptr;
};
