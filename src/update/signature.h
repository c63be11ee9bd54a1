#pragma once
// Detached Ed25519 signatures (64 raw bytes, as "openssl pkeyutl -sign -rawin" writes
// them) and SHA-256 digests of files.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

inline constexpr int Ed25519SignatureBytes = 64;

/// Whether signature is publicKey's (raw, 32 bytes) Ed25519 signature of data.
bool verifySignature(QByteArrayView data, QByteArrayView signature, QByteArrayView publicKey);

/// The same for the whole content of a file; false when it cannot be read.
bool verifyFileSignature(const QString& path, QByteArrayView signature, QByteArrayView publicKey);

/// The file's SHA-256 in lower-case hexadecimal; empty when it cannot be read.
QByteArray fileSha256(const QString& path);
