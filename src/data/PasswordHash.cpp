/*
 * Stores and checks operator password digests. Make salts a digest and derives a PBKDF2-SHA256
 * key, then joins the scheme, digest name, iterations, salt and key with '$'. Matches accepts
 * three stored forms: an empty one for the empty password's digest, a bare 32-hex digest by plain
 * comparison, and otherwise the parsed form re-derived by Slow. Pairs that matched go into a
 * mutex-guarded set, so a repeat skips the derivation.
 */
#include "data/PasswordHash.h"

#include "core/Helpers.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace PasswordHash {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2");
const QString kDigest = QStringLiteral("sha256");

QByteArray Derive(const QString& digest, const QByteArray& salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, digest.toUtf8(), salt, iterations, length);
}

// Pairs (stored form, digest) that matched in this run.
QMutex gMutex;
QSet<QString> gMatched;

bool Slow(const QString& stored, const QString& digest)
{
    const QStringList parts = stored.split(u'$');
    // Exactly five parts, with the scheme and digest name this code writes; any other shape never
    // matches.
    if (parts.size() != 5 || parts[0] != kScheme || parts[1] != kDigest) return false;
    bool numeric = false;
    const int iterations = parts[2].toInt(&numeric);
    // Iterations outside 1 to 10,000,000 are refused before any derivation is attempted.
    if (!numeric || iterations < 1 || iterations > 10000000) return false;
    const auto salt64 = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key64 = QByteArray::fromBase64Encoding(parts[4].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt64 || !key64 || salt64.decoded.isEmpty() || key64.decoded.isEmpty()) return false;
    const QByteArray& key = key64.decoded;
    // Derived to the stored key's length, so the loop below reads both arrays in step.
    const QByteArray derived = Derive(digest, salt64.decoded, iterations, int(key.size()));
    // the same time whatever the first differing byte
    unsigned char diff = 0;
    for (qsizetype i = 0; i < key.size(); ++i) diff |= uchar(derived[i]) ^ uchar(key[i]);
    return diff == 0;
}

} // namespace

QString Make(const QString& digest, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Sixteen fresh bytes from the system generator on every call, so two forms made from one
    // digest differ.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = Derive(digest, salt, iterations, kKeyBytes);
    return kScheme + u'$' + kDigest + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) +
           u'$' + QString::fromLatin1(key.toBase64());
}

QString FromPassword(const QString& password)
{
    return Make(MD5Str(password));
}

bool IsOld(const QString& stored)
{
    static const QRegularExpression md5(QStringLiteral("^[0-9a-fA-F]{32}$"));
    return md5.match(stored).hasMatch();
}

bool Matches(const QString& stored, const QString& digest)
{
    static const QString kNone = MD5Str(QString());   // an empty password's digest
    if (stored.isEmpty()) return digest == kNone;
    if (IsOld(stored)) return digest == stored;   // as the older program compared
    // Joined by a newline, which neither base64, '$' nor hex digits contain.
    const QString pair = stored + u'\n' + digest;
    {
        QMutexLocker lock(&gMutex);
        if (gMatched.contains(pair)) return true;
    }
    // No lock is held during the slow derivation, so two threads may both derive one pair. The
    // second insert into the set changes nothing.
    if (!Slow(stored, digest)) return false;
    QMutexLocker lock(&gMutex);
    gMatched.insert(pair);
    return true;
}

} // namespace PasswordHash
