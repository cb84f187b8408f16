// Operator passwords as ygzl.mm keeps them. The login hands on MD5Str of the typed password
// (TUser::Pass); the column keeps a salted slow hash of that digest, self-describing:
//   pbkdf2$sha256$<iterations>$<salt, base64>$<derived key, base64>
// Account sets of an older program keep the bare digest (32 hex digits) until the operator's
// next login; an empty column is the empty password.
#pragma once
#include <QString>

namespace PasswordHash {

constexpr int kIterations = 100000;

// A new stored form of `digest` (MD5Str of the password) with a fresh random salt.
QString Make(const QString& digest, int iterations = kIterations);
// The same for the typed password.
QString FromPassword(const QString& password);
// Whether `digest` is the password of the stored form (any of the three). A pair that matched
// once is not derived again in this run: every database call checks the operator anew.
bool Matches(const QString& stored, const QString& digest);
// A bare MD5 digest of an older program: replaced by Make at the next successful login.
bool IsOld(const QString& stored);

} // namespace PasswordHash
