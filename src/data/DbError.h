// A database failure by its error codes.
#pragma once
#include <QString>
#include <QVector>

// What kind of failure a database error is, read from the codes of the status vector (never
// from the message text, which depends on the engine's language and version).
enum class TDbErrorKind {
    None,
    UniqueKey,     // primary or unique key, or unique index
    ForeignKey,    // a reference to the row exists, or the referenced row does not
    Exception,     // an exception raised by a trigger or procedure (see Name)
    InUse,         // the database file is held by another program (embedded engine)
    Conflict,      // another transaction changed or locks the same row (update conflict, deadlock, lock timeout)
    Lost,          // the attachment is gone: the server stopped, the network dropped, the database was shut down
    Other,
};

struct TDbError {
    TDbErrorKind Kind = TDbErrorKind::None;
    // the constraint's name (unique and foreign keys) or the exception's name, upper case
    QString Name;
    QVector<qint64> Codes;   // every error code of the status vector, outermost first
};
