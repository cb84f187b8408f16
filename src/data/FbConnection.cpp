#include "data/FbConnection.h"

#include "data/FbDatabase.h"
#include "core/SqlText.h"

#include <QDateTime>
#include <QMutex>
#include <QTimeZone>
#include <cstdlib>
#include <cstring>
#include <ibase.h>
#include <memory>

QString FbStatusText(const intptr_t* status)
{
    QStringList parts;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0) parts << QString::fromUtf8(buf);
    return parts.join(QStringLiteral(" "));
}

bool IsShutDown(const TDbError& error)
{
    return error.Codes.contains(isc_shutdown);
}

TDbError FbStatusError(const intptr_t* status)
{
    TDbError e;
    if (!status || status[0] != isc_arg_gds || status[1] == 0) return e;
    e.Kind = TDbErrorKind::Other;
    qint64 current = 0;
    const ISC_STATUS* p = status;
    while (*p != isc_arg_end) {
        const ISC_STATUS type = *p;
        if (type == isc_arg_warning) break;   // warnings follow the error
        if (type == isc_arg_cstring) {
            p += 3;
            continue;
        }
        const ISC_STATUS value = p[1];
        p += 2;
        if (type == isc_arg_gds) {
            current = value;
            e.Codes << value;
            if (e.Kind != TDbErrorKind::Other) continue;
            if (value == isc_unique_key_violation || value == isc_no_dup) e.Kind = TDbErrorKind::UniqueKey;
            else if (value == isc_foreign_key) e.Kind = TDbErrorKind::ForeignKey;
            else if (value == isc_except) e.Kind = TDbErrorKind::Exception;
            else if (value == isc_already_opened || value == isc_lock_dir_access) e.Kind = TDbErrorKind::InUse;
            else if (value == isc_deadlock || value == isc_update_conflict || value == isc_lock_conflict ||
                     value == isc_lock_timeout)
                e.Kind = TDbErrorKind::Conflict;
            else if (value == isc_network_error || value == isc_net_read_err || value == isc_net_write_err ||
                     value == isc_conn_lost || value == isc_lost_db_connection || value == isc_att_shutdown ||
                     value == isc_shutdown || value == isc_net_connect_err)
                e.Kind = TDbErrorKind::Lost;
            continue;
        }
        // the first text argument of a key violation is the constraint or index name
        if (type == isc_arg_string && e.Name.isEmpty() &&
            (current == isc_unique_key_violation || current == isc_no_dup || current == isc_foreign_key))
            e.Name = QString::fromUtf8(reinterpret_cast<const char*>(value)).toUpper();
        // an exception is known by its number; the connection looks its name up
        if (type == isc_arg_number && current == isc_except && e.Name.isEmpty())
            e.Name = QStringLiteral("#") + QString::number(value);
    }
    return e;
}

namespace {

void AddParam(QByteArray& dpb, char tag, const QByteArray& value)
{
    dpb += tag;
    dpb += char(value.size());
    dpb += value;
}

void AddInt(QByteArray& dpb, char tag, quint32 value)
{
    dpb += tag;
    dpb += char(4);
    dpb.append(reinterpret_cast<const char*>(&value), 4);
}

QByteArray MakeDpb(bool forCreate, const TFbSite& site)
{
    QByteArray dpb;
    dpb += char(isc_dpb_version1);
    if (!site.IsServer()) {
        AddParam(dpb, isc_dpb_user_name, FbDatabase::kUser.toUtf8());
        AddParam(dpb, isc_dpb_password, FbDatabase::kPassword.toUtf8());
    } else {
        // left out, the client takes ISC_USER / ISC_PASSWORD from the environment
        if (!site.User.isEmpty()) AddParam(dpb, isc_dpb_user_name, site.User.toUtf8());
        if (!site.Password.isEmpty()) AddParam(dpb, isc_dpb_password, site.Password.toUtf8());
    }
    AddParam(dpb, isc_dpb_lc_ctype, "UTF8");
    if (forCreate) {
        AddParam(dpb, isc_dpb_set_db_charset, "UTF8");
        AddInt(dpb, isc_dpb_page_size, 16384);
        AddInt(dpb, isc_dpb_sql_dialect, 3);
    }
    return dpb;
}

// XSQLDA with buffers for every column.
class TSqlDa {
public:
    explicit TSqlDa(int n) { Alloc(n); }
    ~TSqlDa() { Free(); }
    XSQLDA* Da() { return fDa; }
    void Alloc(int n)
    {
        Free();
        fDa = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n < 1 ? 1 : n)));
        fDa->version = SQLDA_VERSION1;
        fDa->sqln = short(n < 1 ? 1 : n);
    }
    // Buffers for the described columns; every column gets a NULL indicator.
    void Bind()
    {
        for (int i = 0; i < fDa->sqld; ++i) {
            XSQLVAR& v = fDa->sqlvar[i];
            const int type = v.sqltype & ~1;
            int len = v.sqllen;
            if (type == SQL_VARYING) len += 2;
            fBuffers.emplace_back(std::make_unique<char[]>(size_t(len) + 8));
            fInds.emplace_back(std::make_unique<short>(0));
            v.sqldata = fBuffers.back().get();
            v.sqlind = fInds.back().get();
            v.sqltype = short(type | 1);
        }
    }

private:
    void Free()
    {
        fBuffers.clear();
        fInds.clear();
        if (fDa) std::free(fDa);
        fDa = nullptr;
    }
    XSQLDA* fDa = nullptr;
    std::vector<std::unique_ptr<char[]>> fBuffers;
    std::vector<std::unique_ptr<short>> fInds;
};

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
                             10000000000LL, 100000000000LL, 1000000000000LL};

// A scaled integer as TFixed (four decimals), rounding half away from zero below that.
TFixed ScaledToFixed(qint64 v, int scale)
{
    const int decimals = -scale;
    if (decimals <= TFixed::kScale) return TFixed::FromRaw(v * kPow10[TFixed::kScale - decimals]);
    const qint64 div = kPow10[qMin(decimals - TFixed::kScale, 12)];
    qint64 q = v / div;
    const qint64 r = v % div;
    if (2 * (r < 0 ? -r : r) >= div) q += v < 0 ? -1 : 1;
    return TFixed::FromRaw(q);
}

QDate DecodeDate(ISC_DATE d)
{
    tm t{};
    isc_decode_sql_date(&d, &t);
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

QTime DecodeTime(ISC_TIME t)
{
    const int ms = int((t % 10000) / 10);
    const int secs = int(t / 10000);
    return QTime(secs / 3600, (secs / 60) % 60, secs % 60, ms);
}

} // namespace

// What the event callback needs; it outlives a cancelled wait until the library lets go.
struct TEventWait {
    TFbConnection::TEventHandler Handler;
    ISC_UCHAR* EventBuffer = nullptr;
    ISC_UCHAR* ResultBuffer = nullptr;
    short Length = 0;
    ISC_LONG Id = 0;
    bool Queued = false;
    QMutex Lock;
    bool Stopped = false;
    bool Delivered = false;   // the result buffer holds counts from the server
    ~TEventWait();
};

namespace {

void EventArrived(void* arg, ISC_USHORT length, const ISC_UCHAR* updated)
{
    auto* w = static_cast<TEventWait*>(arg);
    QMutexLocker lock(&w->Lock);
    if (w->Stopped) return;
    w->Queued = false;
    const bool lost = length == 0 || !updated;
    if (!lost) {
        std::memcpy(w->ResultBuffer, updated, qMin<size_t>(length, size_t(w->Length)));
        w->Delivered = true;
    }
    w->Handler(lost);
}

} // namespace

// A statement prepared once on the attachment and run again by its text: its handle, its result
// buffers and its kind.
struct TPrepared {
    isc_stmt_handle h = 0;
    std::unique_ptr<TSqlDa> out;
    int type = 0;
    quint64 used = 0;
};

struct TFbConnection::Impl {
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;        // the explicit transaction, if any
    // prepared statements by text, least recently used dropped beyond kMaxPrepared
    static constexpr int kMaxPrepared = 64;
    QHash<QString, std::shared_ptr<TPrepared>> prepared;
    quint64 useCount = 0;
    quint64 calls = 0;           // calls that reach the database (a round trip on a server)
    void Drop(TPrepared& p)
    {
        if (!p.h) return;
        ISC_STATUS_ARRAY st;
        if (db) isc_dsql_free_statement(st, &p.h, DSQL_drop);
        p.h = 0;
    }
    void DropPrepared()
    {
        for (auto& p : prepared) Drop(*p);
        prepared.clear();
    }
    std::unique_ptr<TEventWait> wait;
    // cancelled waits: the library may still call back until the attachment is detached
    std::vector<std::unique_ptr<TEventWait>> retired;
};

TFbConnection::TFbConnection() : d(new Impl) {}

TFbConnection::~TFbConnection()
{
    Close();
    delete d;
}

QString TFbSite::ConnectString() const
{
    if (!IsServer()) return Path;
    return Host + (Port > 0 ? u'/' + QString::number(Port) : QString()) + u':' + Path;
}

bool TFbConnection::CreateDatabaseFile(const QString& path, QString& error)
{
    return CreateDatabaseFile(TFbSite(path), error);
}

bool TFbConnection::CreateDatabaseFile(const TFbSite& site, QString& error)
{
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    const QByteArray file = site.ConnectString().toUtf8();
    const QByteArray dpb = MakeDpb(true, site);
    if (isc_create_database(status, 0, file.constData(), &db, short(dpb.size()), dpb.constData(), 0)) {
        error = FbStatusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool TFbConnection::Open(const QString& path)
{
    return Open(TFbSite(path));
}

bool TFbConnection::Open(const TFbSite& site)
{
    Close();
    fSite = site;
    fPath = site.ConnectString();
    const QByteArray dpb = MakeDpb(false, site);
    const QByteArray file = fPath.toUtf8();
    if (isc_attach_database(d->status, 0, file.constData(), &d->db, short(dpb.size()), dpb.constData())) {
        FailFromStatus();
        d->db = 0;
        return false;
    }
    fLastError.clear();
    fLastDbError = TDbError();
    return true;
}

bool TFbConnection::ListenForEvent(const QByteArray& name, TEventHandler onEvent)
{
    StopListening();
    if (!d->db) return Fail(QStringLiteral("数据库未连接"));
    auto w = std::make_unique<TEventWait>();
    w->Handler = std::move(onEvent);
    w->Length = short(isc_event_block(&w->EventBuffer, &w->ResultBuffer, 1, name.constData()));
    d->wait = std::move(w);
    return WaitForEvent();
}

bool TFbConnection::WaitForEvent()
{
    TEventWait* w = d->wait.get();
    if (!w || !d->db) return Fail(QStringLiteral("数据库未连接"));
    QMutexLocker lock(&w->Lock);
    // the counts seen so far become the base for the next wait
    if (w->Delivered) {
        ISC_ULONG counts[20] = {};
        isc_event_counts(counts, w->Length, w->EventBuffer, w->ResultBuffer);
    }
    if (isc_que_events(d->status, &d->db, &w->Id, w->Length, w->EventBuffer, EventArrived, w)) return FailFromStatus();
    w->Queued = true;
    return true;
}

void TFbConnection::StopListening()
{
    if (!d->wait) return;
    {
        QMutexLocker lock(&d->wait->Lock);
        d->wait->Stopped = true;
    }
    ISC_STATUS_ARRAY st;
    if (d->wait->Queued && d->db) isc_cancel_events(st, &d->db, &d->wait->Id);
    d->retired.push_back(std::move(d->wait));
}

TEventWait::~TEventWait()
{
    isc_free(reinterpret_cast<ISC_SCHAR*>(EventBuffer));
    isc_free(reinterpret_cast<ISC_SCHAR*>(ResultBuffer));
}

void TFbConnection::Close()
{
    StopListening();
    d->DropPrepared();   // they belong to this attachment
    ISC_STATUS_ARRAY st;
    if (d->tr) isc_rollback_transaction(st, &d->tr);
    d->tr = 0;
    if (d->db) isc_detach_database(st, &d->db);
    d->db = 0;
    d->retired.clear();
}

bool TFbConnection::Drop()
{
    if (!d->db) return Fail(QStringLiteral("数据库未连接"));
    ISC_STATUS_ARRAY st;
    d->DropPrepared();
    if (d->tr) isc_rollback_transaction(st, &d->tr);
    d->tr = 0;
    if (isc_drop_database(d->status, &d->db)) return FailFromStatus();
    d->db = 0;
    return true;
}

bool TFbConnection::IsOpen() const
{
    return d->db != 0;
}

bool TFbConnection::InTransaction() const
{
    return d->tr != 0;
}

quint64 TFbConnection::Calls() const
{
    return d->calls;
}

int TFbConnection::PreparedCount() const
{
    return int(d->prepared.size());
}

namespace {
const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
// On a server other clients hold locks too: a wait ends after kLockTimeoutSeconds.
const char kServerTpb[] = {isc_tpb_version3, isc_tpb_write,        isc_tpb_read_committed,
                           isc_tpb_rec_version, isc_tpb_wait,      isc_tpb_lock_timeout,
                           4, char(TFbConnection::kLockTimeoutSeconds), 0, 0, 0};
const char kSnapshotTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
const char kServerSnapshotTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait,
                                   isc_tpb_lock_timeout, 4, char(TFbConnection::kLockTimeoutSeconds), 0, 0, 0};
// Without waiting: a row locked by another transaction is a conflict at once.
const char kServerNoWaitTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_nowait};
const char kServerSnapshotNoWaitTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait};

struct TTpb {
    const char* Bytes;
    short Size;
};
template <size_t N>
TTpb Tpb(const char (&bytes)[N])
{
    return {bytes, short(N)};
}
}

bool TFbConnection::StartTransaction(TIsolation isolation, TLockWait lockWait)
{
    if (!d->db) {
        Fail(QStringLiteral("数据库未连接"));
        return false;
    }
    if (d->tr) {
        Fail(QStringLiteral("事务已在进行中"));
        return false;
    }
    const bool server = fSite.IsServer();
    const bool snapshot = isolation == TIsolation::Snapshot;
    const bool wait = lockWait == TLockWait::Wait;
    const TTpb tpb = server ? (snapshot ? (wait ? Tpb(kServerSnapshotTpb) : Tpb(kServerSnapshotNoWaitTpb))
                                        : (wait ? Tpb(kServerTpb) : Tpb(kServerNoWaitTpb)))
                            : (snapshot ? Tpb(kSnapshotTpb) : Tpb(kTpb));
    ++d->calls;
    if (isc_start_transaction(d->status, &d->tr, 1, &d->db, tpb.Size, tpb.Bytes)) {
        FailFromStatus();
        d->tr = 0;
        return false;
    }
    return true;
}

bool TFbConnection::Commit()
{
    if (!d->tr) return true;
    ++d->calls;
    if (isc_commit_transaction(d->status, &d->tr)) {
        FailFromStatus();
        return false;
    }
    d->tr = 0;
    return true;
}

bool TFbConnection::Rollback()
{
    if (!d->tr) return true;
    ++d->calls;
    if (isc_rollback_transaction(d->status, &d->tr)) {
        FailFromStatus();
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &d->tr);
        d->tr = 0;
        return false;
    }
    d->tr = 0;
    return true;
}

namespace {

// An insert, update or delete without RETURNING: it gives back no row, so it may be run at once.
bool IsPlainWrite(const QString& sql)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace()) ++i;
    const QStringView head = QStringView(sql).mid(i, 7);
    const bool write = head.startsWith(QLatin1String("insert "), Qt::CaseInsensitive) ||
                       head.startsWith(QLatin1String("update "), Qt::CaseInsensitive) ||
                       head.startsWith(QLatin1String("delete "), Qt::CaseInsensitive);
    return write && !sql.contains(QLatin1String("returning"), Qt::CaseInsensitive);
}

int StatementType(ISC_STATUS* status, isc_stmt_handle* h)
{
    const char items[] = {isc_info_sql_stmt_type};
    char buf[16] = {};
    if (isc_dsql_sql_info(status, h, sizeof items, items, sizeof buf, buf)) return -1;
    if (buf[0] != isc_info_sql_stmt_type) return -1;
    const short len = short(isc_vax_integer(buf + 1, 2));
    return int(isc_vax_integer(buf + 3, len));
}

bool ReadBlob(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, QByteArray& out, quint64& calls)
{
    calls += 2;   // open and close, and a call a segment below
    isc_blob_handle b = 0;
    if (isc_open_blob2(status, db, tr, &b, &id, 0, nullptr)) return false;
    char seg[32768];
    for (;;) {
        unsigned short got = 0;
        ++calls;
        const ISC_STATUS rc = isc_get_segment(status, &b, &got, sizeof seg, seg);
        if (rc == 0 || rc == isc_segment) {
            out.append(seg, got);
            continue;
        }
        if (rc == isc_segstr_eof) break;
        // a read error: the status keeps it, the blob is closed without losing it
        ISC_STATUS_ARRAY st;
        isc_close_blob(st, &b);
        return false;
    }
    return isc_close_blob(status, &b) == 0;
}

bool WriteBlob(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, const QByteArray& data, ISC_QUAD& id,
               quint64& calls)
{
    calls += 2;   // create and close, and a call a segment below
    isc_blob_handle b = 0;
    if (isc_create_blob2(status, db, tr, &b, &id, 0, nullptr)) return false;
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        const unsigned short n = static_cast<unsigned short>(qMin<qsizetype>(32768, data.size() - pos));
        ++calls;
        if (isc_put_segment(status, &b, n, data.constData() + pos)) {
            ISC_STATUS_ARRAY st;
            isc_cancel_blob(st, &b);
            return false;
        }
    }
    if (isc_close_blob(status, &b) == 0) return true;
    ISC_STATUS_ARRAY st;
    isc_cancel_blob(st, &b);
    return false;
}

} // namespace

namespace {

// Converts one fetched column.
QVariant ColumnValue(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, const XSQLVAR& v, bool& ok,
                     quint64& calls)
{
    if (v.sqlind && *v.sqlind < 0) return QVariant();
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_TEXT: {
        if (v.sqlsubtype == 1) return QByteArray(p, v.sqllen);   // OCTETS
        QString s = QString::fromUtf8(p, v.sqllen);
        while (s.endsWith(u' ')) s.chop(1);
        return s;
    }
    case SQL_VARYING: {
        const short len = *reinterpret_cast<const short*>(p);
        if (v.sqlsubtype == 1) return QByteArray(p + 2, len);   // OCTETS
        return QString::fromUtf8(p + 2, len);
    }
    case SQL_SHORT: {
        const qint64 x = *reinterpret_cast<const short*>(p);
        return v.sqlscale < 0 ? QVariant::fromValue(ScaledToFixed(x, v.sqlscale)) : QVariant(x);
    }
    case SQL_LONG: {
        const qint64 x = *reinterpret_cast<const ISC_LONG*>(p);
        return v.sqlscale < 0 ? QVariant::fromValue(ScaledToFixed(x, v.sqlscale)) : QVariant(x);
    }
    case SQL_INT64: {
        const qint64 x = *reinterpret_cast<const ISC_INT64*>(p);
        return v.sqlscale < 0 ? QVariant::fromValue(ScaledToFixed(x, v.sqlscale)) : QVariant(x);
    }
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float*>(p));
    case SQL_DOUBLE:
        return *reinterpret_cast<const double*>(p);
    case SQL_TYPE_DATE:
        return DecodeDate(*reinterpret_cast<const ISC_DATE*>(p));
    case SQL_TYPE_TIME:
        return DecodeTime(*reinterpret_cast<const ISC_TIME*>(p));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = *reinterpret_cast<const ISC_TIMESTAMP*>(p);
        return QDateTime(DecodeDate(ts.timestamp_date), DecodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *reinterpret_cast<const unsigned char*>(p) != 0;
    case SQL_BLOB: {
        QByteArray data;
        if (!ReadBlob(status, db, tr, *reinterpret_cast<const ISC_QUAD*>(p), data, calls)) {
            ok = false;
            return QVariant();
        }
        if (v.sqlsubtype == 1) return QString::fromUtf8(data);
        return data;
    }
    default:
        return QVariant();
    }
}

TFieldType ColumnType(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
        return v.sqlsubtype == 1 ? TFieldType::Blob : TFieldType::String;
    case SQL_VARYING:
        return TFieldType::String;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return v.sqlscale < 0 ? TFieldType::Fixed : TFieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return TFieldType::Float;
    case SQL_TYPE_DATE:
        return TFieldType::Date;
    case SQL_TYPE_TIME:
        return TFieldType::Time;
    case SQL_TIMESTAMP:
        return TFieldType::DateTime;
    case SQL_BOOLEAN:
        return TFieldType::Boolean;
    case SQL_BLOB:
        return v.sqlsubtype == 1 ? TFieldType::Memo : TFieldType::Blob;
    default:
        return TFieldType::String;
    }
}

// Texts longer than this go only into blob columns.
constexpr qsizetype kMaxVaryingBytes = 32765;

// Fills an input parameter; false with `tooLong` set when a text does not fit a non-blob column.
bool BindParam(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, XSQLVAR& v, const QVariant& value,
               std::vector<QByteArray>& keep, bool& tooLong, quint64& calls)
{
    static short nullInd = -1, notNull = 0;
    if (!value.isValid() || value.isNull()) {
        v.sqltype = short((v.sqltype & ~1) | 1);
        v.sqlind = &nullInd;
        keep.emplace_back(8, '\0');
        v.sqldata = keep.back().data();
        return true;
    }
    v.sqlind = &notNull;
    const int type = v.sqltype & ~1;
    // a VARYING of `bytes` in character set `charset` (0 none: the connection's, 1 OCTETS)
    const auto varying = [&](const QByteArray& bytes, short charset) {
        keep.emplace_back(bytes.size() + 2, '\0');
        QByteArray& buf = keep.back();
        const short len = short(bytes.size());
        std::memcpy(buf.data(), &len, 2);
        std::memcpy(buf.data() + 2, bytes.constData(), size_t(bytes.size()));
        v.sqldata = buf.data();
        v.sqltype = short(SQL_VARYING | 1);
        v.sqllen = len;
        v.sqlsubtype = charset;
        v.sqlscale = 0;
        return true;
    };
    if (type == SQL_BLOB) {
        const bool bytes = value.metaType().id() == QMetaType::QByteArray;
        const QByteArray data = bytes ? value.toByteArray() : value.toString().toUtf8();
        // a short one goes with the statement and the server makes the blob: writing it first costs
        // a round trip or two of its own on a server
        if (data.size() <= kMaxVaryingBytes) return varying(data, bytes ? 1 : 0);
        keep.emplace_back(int(sizeof(ISC_QUAD)), '\0');
        ISC_QUAD id{};
        if (!WriteBlob(status, db, tr, data, id, calls)) return false;
        std::memcpy(keep.back().data(), &id, sizeof id);
        v.sqldata = keep.back().data();
        v.sqltype = short(SQL_BLOB | 1);
        return true;
    }
    // raw bytes (a db_key): as octets
    if (value.metaType().id() == QMetaType::QByteArray) return varying(value.toByteArray(), 1);
    // an amount into a column of four decimals: its own integer, nothing to convert on either side
    static_assert(TFixed::kFactor == 10000, "four decimals");
    if (type == SQL_INT64 && v.sqlscale == -4 && value.metaType() == QMetaType::fromType<TFixed>()) {
        const ISC_INT64 raw = value.value<TFixed>().Raw();
        keep.emplace_back(int(sizeof raw), '\0');
        std::memcpy(keep.back().data(), &raw, sizeof raw);
        v.sqldata = keep.back().data();
        v.sqltype = short(SQL_INT64 | 1);
        return true;
    }
    // everything else travels as text and is converted by the server
    QString text;
    if (value.metaType() == QMetaType::fromType<TFixed>())
        text = value.value<TFixed>().ToSql();
    else if (value.metaType().id() == QMetaType::QDate)
        text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    else if (value.metaType().id() == QMetaType::QDateTime)
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    else if (value.metaType().id() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else
        text = value.toString();
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > kMaxVaryingBytes) {
        tooLong = true;
        return false;
    }
    return varying(utf8, 0);
}

} // namespace

bool TFbConnection::Exec(const QString& sql, QVector<TFieldDef>* fields, QVector<QVector<QVariant>>* rows)
{
    return Run(sql, {}, fields, rows);
}

bool TFbConnection::ExecParams(const QString& sql, const QVariantList& params)
{
    return Run(sql, params, nullptr, nullptr);
}

bool TFbConnection::Query(const QString& sql, const QVariantList& params, QVector<QVector<QVariant>>* rows,
                          QVector<TFieldDef>* fields)
{
    return Run(sql, params, fields, rows);
}

namespace {

// Inserts of plain values, packed as a block whose values are parameters of the columns' own types:
// the text depends on the statements' shapes only, so a voucher's writes are prepared once per
// shape and then go in one round trip without being compiled again. At most kParameterPack
// statements from `from` on (`end` is moved back to the last one taken); empty when one of them is
// not such an insert.
constexpr int kParameterPack = 8;

QString ParameterBlock(const QStringList& sqls, int from, int& end, QVariantList& values)
{
    values.clear();
    const int last = qMin(end, from + kParameterPack);
    QString head = QStringLiteral("execute block (");
    QString body;
    int n = 0;
    for (int k = from; k < last; ++k) {
        QString shape, table;
        QVariantList own;
        QStringList columns;
        if (!SplitLiteralInsert(sqls.at(k), shape, own, &table, &columns)) {
            values.clear();
            return QString();
        }
        QString statement;
        statement.reserve(shape.size() + 4 * own.size());
        int j = 0;   // this statement's value
        for (const QChar c : std::as_const(shape)) {
            if (c != u'?') {
                statement += c;
                continue;
            }
            const QString name = QStringLiteral("p") + QString::number(n++);
            if (!values.isEmpty()) head += QStringLiteral(", ");
            head += name + QStringLiteral(" type of column ") + table + u'.' + columns.at(j) + QStringLiteral(" = ?");
            statement += u':' + name;
            values << own.at(j++);
        }
        body += statement + QStringLiteral(";\n");
    }
    end = last;
    return head + QStringLiteral(") as begin\n") + body + QStringLiteral("end");
}

} // namespace

bool TFbConnection::ExecWrites(const QStringList& sqls, int* failed)
{
    if (failed) *failed = -1;
    auto one = [&](int i) {
        if (Exec(sqls.at(i))) return true;
        if (failed) *failed = i;
        return false;
    };
    // outside a transaction each statement commits on its own, as it always did; the embedded
    // engine has no round trip to save, and a pack would be compiled anew every time
    if (!InTransaction() || !fSite.IsServer()) {
        for (int i = 0; i < sqls.size(); ++i)
            if (!one(i)) return false;
        return true;
    }
    int i = 0;
    while (i < sqls.size()) {
        // a pack: the plain writes from here on, up to a size the server compiles at ease
        int end = i;
        qsizetype size = 0;
        while (end < sqls.size() && IsPlainWrite(sqls.at(end)) && (end == i || size + sqls.at(end).size() < kPackChars)) {
            size += sqls.at(end).size();
            ++end;
        }
        // a statement that gives rows, or a lone write, runs as it is
        if (end - i < 2) {
            if (!one(i)) return false;
            ++i;
            continue;
        }
        QVariantList values;
        QString block = ParameterBlock(sqls, i, end, values);
        if (block.isEmpty()) {
            block = QStringLiteral("execute block as begin\n");
            for (int k = i; k < end; ++k) {
                QString sql = sqls.at(k).trimmed();
                while (sql.endsWith(u';')) sql = sql.chopped(1).trimmed();
                block += sql + QStringLiteral("\n;\n");   // a line comment at the end stays on its line
            }
            block += QStringLiteral("end");
        }
        if (!(values.isEmpty() ? Exec(block) : ExecParams(block, values))) {
            // another transaction holds a row: the caller starts over, nothing to learn here
            if (fLastDbError.Kind == TDbErrorKind::Conflict) {
                if (failed) *failed = i;
                return false;
            }
            // the pack left nothing behind; one by one names the statement that fails
            for (int k = i; k < end; ++k)
                if (!one(k)) return false;
        }
        i = end;
    }
    return true;
}

bool TFbConnection::Run(const QString& sql, const QVariantList& params, QVector<TFieldDef>* fields,
                        QVector<QVector<QVariant>>* rows)
{
    if (fields) fields->clear();
    if (rows) rows->clear();
    if (!d->db) {
        Fail(QStringLiteral("数据库未连接"));
        return false;
    }
    // An insert of plain values runs as its shape with the values as parameters: the shape is
    // prepared once, where the text would be compiled anew for every row of every voucher.
    if (params.isEmpty() && !fields && !rows) {
        QString shape;
        QVariantList values;
        if (SplitLiteralInsert(sql, shape, values)) return Run(shape, values, nullptr, nullptr);
    }
    // a statement outside the explicit transaction runs in one of its own
    isc_tr_handle ownTr = 0;
    isc_tr_handle* tr = &d->tr;
    if (!d->tr) {
        ++d->calls;
        if (isc_start_transaction(d->status, &ownTr, 1, &d->db, short(sizeof kTpb), kTpb)) {
            FailFromStatus();
            return false;
        }
        tr = &ownTr;
    }
    auto rollbackOwn = [&] {
        if (ownTr) {
            ISC_STATUS_ARRAY s2;
            isc_rollback_transaction(s2, &ownTr);
        }
    };
    auto fail = [&]() {
        FailFromStatus();
        rollbackOwn();
        ResolveExceptionName();
        return false;
    };
    auto failWith = [&](const QString& text) {
        Fail(text);
        rollbackOwn();
        return false;
    };

    // A plain insert, update or delete whose result nobody reads goes in one round trip (prepare
    // and execute together): on a server most of a posting's time is spent waiting on the network.
    if (params.isEmpty() && !fields && !rows && IsPlainWrite(sql)) {
        const QByteArray text = sql.toUtf8();
        ++d->calls;
        if (isc_dsql_execute_immediate(d->status, &d->db, tr, 0, text.constData(), SQL_DIALECT_V6, nullptr))
            return fail();
        if (ownTr) ++d->calls;
        if (ownTr && isc_commit_transaction(d->status, &ownTr)) return fail();
        fLastError.clear();
        fLastDbError = TDbError();
        return true;
    }

    // prepared once per attachment and text; a statement that changes metadata is not kept, and
    // the kept ones go before it runs (they would hold what it changes)
    std::shared_ptr<TPrepared> prep = d->prepared.value(sql);
    bool keep = bool(prep);
    if (!prep) {
        prep = std::make_shared<TPrepared>();
        prep->out = std::make_unique<TSqlDa>(20);
    }
    struct TRelease {
        Impl* d;
        TPrepared& p;
        const QString& sql;
        bool& keep;
        bool cursor = false;
        bool ok = false;
        ~TRelease()
        {
            ISC_STATUS_ARRAY st;
            if (cursor && p.h) isc_dsql_free_statement(st, &p.h, DSQL_close);
            if (keep && ok) return;
            if (keep) d->prepared.remove(sql);   // after a failure it is prepared again
            d->Drop(p);
        }
    } release{d, *prep, sql, keep};
    if (!prep->h) {
        if (isc_dsql_allocate_statement(d->status, &d->db, &prep->h)) return fail();
        const QByteArray text = sql.toUtf8();
        ++d->calls;
        if (isc_dsql_prepare(d->status, tr, &prep->h, 0, text.constData(), SQL_DIALECT_V6, prep->out->Da()))
            return fail();
        if (prep->out->Da()->sqld > prep->out->Da()->sqln) {
            prep->out->Alloc(prep->out->Da()->sqld);
            if (isc_dsql_describe(d->status, &prep->h, SQL_DIALECT_V6, prep->out->Da())) return fail();
        }
        prep->out->Bind();
        ++d->calls;
        prep->type = StatementType(d->status, &prep->h);
        // a statement of unknown kind is not run blindly
        if (prep->type < 0) return d->status[1] ? fail() : failWith(QStringLiteral("无法读取语句类型"));
        if (prep->type == isc_info_sql_stmt_ddl) {
            d->DropPrepared();
        } else {
            if (d->prepared.size() >= Impl::kMaxPrepared) {
                auto oldest = d->prepared.begin();
                for (auto it = d->prepared.begin(); it != d->prepared.end(); ++it)
                    if (it.value()->used < oldest.value()->used) oldest = it;
                d->Drop(*oldest.value());
                d->prepared.erase(oldest);
            }
            d->prepared.insert(sql, prep);
            keep = true;
        }
    }
    prep->used = ++d->useCount;
    isc_stmt_handle* h = &prep->h;

    TSqlDa in(qMax(1, int(params.size())));
    std::vector<QByteArray> kept;
    XSQLDA* inDa = nullptr;
    if (!params.isEmpty()) {
        if (isc_dsql_describe_bind(d->status, h, SQL_DIALECT_V6, in.Da())) return fail();
        if (in.Da()->sqld > in.Da()->sqln) {
            in.Alloc(in.Da()->sqld);
            if (isc_dsql_describe_bind(d->status, h, SQL_DIALECT_V6, in.Da())) return fail();
        }
        if (in.Da()->sqld != params.size()) return failWith(QStringLiteral("参数个数不符"));
        kept.reserve(size_t(params.size()) + 1);
        for (int i = 0; i < in.Da()->sqld; ++i) {
            bool tooLong = false;
            if (BindParam(d->status, &d->db, tr, in.Da()->sqlvar[i], params[i], kept, tooLong, d->calls)) continue;
            if (tooLong)
                return failWith(QStringLiteral("第 ") + QString::number(i + 1) +
                                QStringLiteral(" 个参数过长，只能写入大文本字段"));
            return fail();
        }
        inDa = in.Da();
    }

    const int type = prep->type;
    XSQLDA* o = prep->out->Da();
    if (fields)
        for (int i = 0; i < o->sqld; ++i) {
            const XSQLVAR& v = o->sqlvar[i];
            TFieldDef f;
            f.Name = QString::fromUtf8(v.aliasname, v.aliasname_length);
            f.Type = ColumnType(v);
            if (f.Type == TFieldType::String) f.Size = v.sqllen / 4 > 0 ? v.sqllen / 4 : v.sqllen;
            fields->append(f);
        }

    auto takeRow = [&]() -> bool {
        if (!rows) return true;
        QVector<QVariant> row(o->sqld);
        bool ok = true;
        for (int i = 0; i < o->sqld; ++i) row[i] = ColumnValue(d->status, &d->db, tr, o->sqlvar[i], ok, d->calls);
        if (!ok) return false;
        rows->append(std::move(row));
        return true;
    };

    ++d->calls;
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        if (isc_dsql_execute(d->status, tr, h, SQL_DIALECT_V6, inDa)) return fail();
        release.cursor = true;
        for (;;) {
            const ISC_STATUS rc = isc_dsql_fetch(d->status, h, SQL_DIALECT_V6, o);
            if (rc == 100) break;
            if (rc) return fail();
            if (!takeRow()) return fail();
        }
        ISC_STATUS_ARRAY st;   // before a commit of its own transaction would close it
        isc_dsql_free_statement(st, h, DSQL_close);
        release.cursor = false;
    } else if (o->sqld > 0) {
        // executable procedure or statement with RETURNING: one row
        if (isc_dsql_execute2(d->status, tr, h, SQL_DIALECT_V6, inDa, o)) return fail();
        if (!takeRow()) return fail();
    } else {
        if (isc_dsql_execute(d->status, tr, h, SQL_DIALECT_V6, inDa)) return fail();
    }
    if (ownTr) ++d->calls;
    if (ownTr && isc_commit_transaction(d->status, &ownTr)) return fail();
    release.ok = true;
    fLastError.clear();
    fLastDbError = TDbError();
    return true;
}

bool TFbConnection::Fail(const QString& text)
{
    fLastError = text;
    fLastDbError = TDbError();
    fLastDbError.Kind = TDbErrorKind::Other;
    return false;
}

bool TFbConnection::FailFromStatus()
{
    fLastError = FbStatusText(d->status);
    fLastDbError = FbStatusError(d->status);
    // the statements prepared on a lost attachment are not run on the next one
    if (fLastDbError.Kind == TDbErrorKind::Lost) d->DropPrepared();
    return false;
}

// An exception's number becomes its name, read in a transaction of its own.
void TFbConnection::ResolveExceptionName()
{
    if (fLastDbError.Kind != TDbErrorKind::Exception || !fLastDbError.Name.startsWith(u'#') || !d->db) return;
    const TDbError keepError = fLastDbError;
    const QString keepText = fLastError;
    QVector<QVector<QVariant>> rows;
    const bool ok = Run(QStringLiteral("select trim(rdb$exception_name) from rdb$exceptions where rdb$exception_number = ") +
                            keepError.Name.mid(1),
                        {}, nullptr, &rows);
    fLastDbError = keepError;
    fLastError = keepText;
    if (ok && !rows.isEmpty()) fLastDbError.Name = rows.first().value(0).toString().toUpper();
}
