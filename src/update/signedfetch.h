#pragma once
// Fetching a file that carries a detached signature (the same name followed by ".sig",
// beside it on the server). Both go to temporary files and reach their real names only
// when the signature is good, so a failed, cut or forged transfer leaves nothing behind
// under those names. Blocks: run it on a worker thread.

#include "update/httpget.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <atomic>

struct SignedFetch {
    QUrl url;             ///< the file; its signature is at url + ".sig"
    QString folder;       ///< where the temporary files go (the target's folder)
    QByteArray publicKey; ///< raw Ed25519 key
    HttpGetLimits limits;
};

struct SignedFetchResult {
    enum class Status { Ok, Failed, NotVerified, Cancelled };
    Status status = Status::Failed;
    QString error;        ///< for the user; empty when Ok
    QString tempFile;     ///< Ok: the verified content, not yet under its real name
    QByteArray signature; ///< Ok: its signature

    bool ok() const { return status == Status::Ok; }
};

/// Fetches and verifies a file. On success the content waits in tempFile (the caller
/// stores or removes it); on failure no temporary file remains.
SignedFetchResult fetchSigned(const SignedFetch& fetch, const std::atomic<bool>& cancelled);

/// Puts a verified file in place: its signature beside target as target + ".sig", then
/// tempFile renamed over target. Removes tempFile when that fails and says why.
QString storeVerified(const QString& tempFile, const QByteArray& signature, const QString& target);

/// Whether target and target + ".sig" exist and the signature is publicKey's.
bool storedFileVerifies(const QString& target, const QByteArray& publicKey);
