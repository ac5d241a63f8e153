#pragma once

#include <QString>

// The users' password hashes: PBKDF2-HMAC-SHA256 with a random salt of each hash's own, kept as
// "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key in base64). The password itself is
// never stored.
namespace passwordhash {

// Iterations of new hashes: some tens of milliseconds on a workstation, so that trying
// passwords against a copied database is slow. Stored hashes keep the count they were made with.
inline constexpr int kIterations = 100000;

// A new hash of the password with a fresh salt; two calls never give the same text.
QString make(const QString &password);
// True when the password gives the stored hash; false for anything that is not a hash of ours.
bool matches(const QString &password, const QString &stored);

} // namespace passwordhash
