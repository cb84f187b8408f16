#include "data/ChangeFeed.h"

#include "core/AppInfo.h"
#include "core/Log.h"
#include "core/SqlText.h"
#include "core/CommandList.h"

#include <QDataStream>
#include <QIODevice>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

constexpr qint64 kErrFeed = ErrNo::kFeed;
constexpr qsizetype kChunk = 500;   // ids in one "in (…)"
constexpr qsizetype kShortCommand = 8000;   // bytes a command keeps in its row (tbml.mt)

QByteArray Encode(const TCommandInfo& cmd)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << TCommandList::CmdInfoToOle(cmd);
    return bytes;
}

bool Decode(const QByteArray& bytes, TCommandInfo& cmd)
{
    QDataStream in(bytes);
    QVariantList ole;
    in >> ole;
    if (in.status() != QDataStream::Ok) return false;
    try {
        cmd = TCommandList::CmdInfoFromOle(ole);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

const QByteArray TChangeFeed::kEvent = QByteArrayLiteral("ORAVEL_TBML");

TChangeFeed::TChangeFeed(const TFbSite& site, TCommandList& queue, QObject* parent)
    : QObject(parent), fSite(site), fQueue(queue), fClientId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    fTimer = new QTimer(this);
    fTimer->setInterval(kCheckMs);
    connect(fTimer, &QTimer::timeout, this, &TChangeFeed::Check);
    fClock.start();
}

TChangeFeed::~TChangeFeed()
{
    fCon.Close();
}

bool TChangeFeed::Start(QString& error)
{
    fTimer->start();
    if (!Connect(error)) return false;
    // old commands are of no use to anyone
    fCon.Exec(QStringLiteral("delete from tbml where sj < dateadd(-%1 day to current_timestamp)").arg(kKeepDays));
    return true;
}

bool TChangeFeed::Connect(QString& error)
{
    fListening = false;
    fAttachmentId = 0;
    QVector<QVector<QVariant>> rows;
    // tbml is made by the account set's schema steps when the set is opened
    if (!fCon.Open(fSite) ||
        !fCon.Exec(QStringLiteral("select current_connection, (select coalesce(max(id), 0) from tbml) from rdb$database"),
                   nullptr, &rows)) {
        if (error.isEmpty()) error = fCon.LastError();
        fCon.Close();
        return false;
    }
    fAttachmentId = rows.value(0).value(0).toLongLong();
    if (fLastId < 0) fLastId = rows.value(0).value(1).toLongLong();   // what was before this program is not news
    QPointer<TChangeFeed> self(this);
    const bool listening = fCon.ListenForEvent(kEvent, [self](bool lost) {
        // the client library's thread: over to the program's own
        QMetaObject::invokeMethod(self, [self, lost] {
            if (!self) return;
            lost ? self->Lost() : self->Arrived();
        }, Qt::QueuedConnection);
    });
    if (!listening) {
        error = fCon.LastError();
        fCon.Close();
        return false;
    }
    fListening = true;
    CatchUp();   // whatever happened while the attachment was gone
    if (OnListeningChanged) OnListeningChanged(true);
    return true;
}

void TChangeFeed::Arrived()
{
    if (!fListening) return;
    if (!CatchUp() || !fCon.WaitForEvent()) Lost();
}

void TChangeFeed::Lost()
{
    if (!fListening) return;
    XieCuoWuRiZhi(QStringLiteral("与服务器的通知连接断开，正在重新连接：") + fCon.LastError(), AppInfo.LogFile, kErrFeed);
    fListening = false;
    fAttachmentId = 0;
    fCon.Close();
    if (OnListeningChanged) OnListeningChanged(false);
}

void TChangeFeed::Check()
{
    if (fListening) {
        QVector<QVector<QVariant>> rows;
        if (fCon.Exec(QStringLiteral("select 1 from rdb$database"), nullptr, &rows)) return;
        Lost();
    }
    QString error;
    Connect(error);
}

bool TChangeFeed::CatchUp()
{
    // the ids first: everything above the highest seen, and the gaps below it
    const QList<qint64> gaps = fGaps.keys();
    QVector<QVector<QVariant>> ids;
    for (qsizetype from = 0; from == 0 || from < gaps.size(); from += kChunk) {
        QStringList wanted;
        for (qsizetype i = from; i < qMin(from + kChunk, gaps.size()); ++i) wanted << QString::number(gaps[i]);
        QString sql = QStringLiteral("select id from tbml where ");
        if (from == 0) sql += QStringLiteral("id > %1").arg(qMax<qint64>(0, fLastId));
        if (!wanted.isEmpty()) sql += (from == 0 ? QStringLiteral(" or ") : QString()) + QStringLiteral("id in (%1)").arg(wanted.join(u','));
        QVector<QVector<QVariant>> chunk;
        if (!fCon.Exec(sql, nullptr, &chunk)) return false;
        ids += chunk;
    }
    QList<qint64> fresh;
    for (const auto& r : std::as_const(ids)) fresh << r.value(0).toLongLong();
    std::sort(fresh.begin(), fresh.end());
    // the commands (blobs, one read each) of those not seen yet
    QVector<QVector<QVariant>> rows;
    for (qsizetype from = 0; from < fresh.size(); from += kChunk) {
        QStringList chunkIds;
        for (qsizetype i = from; i < qMin(from + kChunk, fresh.size()); ++i) chunkIds << QString::number(fresh[i]);
        // this program's own commands are queued here already: no need to read them; the blob only
        // of a long one
        const QString sql = QStringLiteral("select id, ly, iif(ly = %1, null, mt), iif(ly = %1 or mt is not null, null, ml) "
                                           "from tbml where id in (%2) order by id")
                                .arg(QuotedStr(fClientId), chunkIds.join(u','));
        QVector<QVector<QVariant>> chunk;
        if (!fCon.Exec(sql, nullptr, &chunk)) return false;
        rows += chunk;
    }
    const qint64 now = fClock.elapsed();
    for (const auto& r : std::as_const(rows)) {
        const qint64 id = r.value(0).toLongLong();
        if (id > fLastId) {
            // the ids skipped on the way up may still come
            for (qint64 g = qMax<qint64>(fLastId + 1, id - kMaxGaps); g < id && fLastId >= 0; ++g) fGaps.insert(g, now);
            fLastId = id;
        } else if (!fGaps.remove(id)) {
            continue;   // seen already
        }
        if (r.value(1).toString() == fClientId) continue;   // queued here already
        TCommandInfo cmd;
        if (!Decode(r.value(r.value(2).isNull() ? 3 : 2).toByteArray(), cmd)) {
            XieCuoWuRiZhi(QStringLiteral("无法读取其他电脑的通知 %1").arg(id), AppInfo.LogFile, kErrFeed);
            continue;
        }
        cmd.CtrlFormHandle = 0;   // no window of this program caused it
        fQueue.AddCommand(cmd);
    }
    // a gap long past belonged to a writer that rolled back
    for (auto it = fGaps.begin(); it != fGaps.end();)
        it = now - it.value() > qint64(kGapKeepMinutes) * 60000 ? fGaps.erase(it) : std::next(it);
    while (fGaps.size() > kMaxGaps) fGaps.erase(fGaps.begin());
    return true;
}

bool TChangeFeed::Publish(TFbConnection& db, const TCommandInfo& cmd)
{
    // a short command in the row itself, a longer one in the blob (a page of its own)
    const QByteArray bytes = Encode(cmd);
    const QString sql = bytes.size() <= kShortCommand ? QStringLiteral("insert into tbml(ly, mt) values (?, ?)")
                                                      : QStringLiteral("insert into tbml(ly, ml) values (?, ?)");
    if (db.ExecParams(sql, {fClientId, bytes})) return true;
    XieCuoWuRiZhi(db.LastError() + QStringLiteral(" sql: insert into tbml"), AppInfo.LogFile, kErrFeed);
    return false;
}
