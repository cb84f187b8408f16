// Changes seen by every computer on a server account set. After a write, the command that goes
// into this program's notification queue is also written to table tbml, whose trigger posts the
// event ORAVEL_TBML at commit. Every program listens on an attachment of its own and, on the
// event, queues the commands of the other programs that it has not seen yet, so the same
// dispatcher hands them to the open windows. An attachment that is lost is made again within a
// second; the commands missed meanwhile are queued then.
#pragma once
#include "data/FbConnection.h"

#include <QObject>
#include <QSet>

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

    TChangeFeed(const TFbSite& site, TCommandList& queue, QObject* parent = nullptr);
    ~TChangeFeed() override;

    // Makes tbml with its sequence and trigger when the database lacks them.
    static bool EnsureSchema(TFbConnection& db, QString& error);
    // Attaches and listens; false with `error` (it keeps trying every kCheckMs all the same).
    bool Start(QString& error);
    // Writes `cmd` for the other programs: in `db`'s open transaction, so that it goes out with
    // that transaction's commit, or on its own.
    bool Publish(TFbConnection& db, const TCommandInfo& cmd);
    bool Listening() const { return fListening; }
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
    qint64 fLastId = -1;
    QSet<qint64> fSeen;   // ids near fLastId already queued (ids may commit out of order)
    qint64 fAttachmentId = 0;
    bool fListening = false;
    QTimer* fTimer = nullptr;
};
