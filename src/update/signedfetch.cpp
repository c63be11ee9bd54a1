/*
 * Fetches a file and its detached signature into hidden temporary files in the target's folder,
 * and verifies one against the other. The verified file is handed back for storeVerified to move
 * into place. QTemporaryFile deletes each temporary file on every early return; only the verified
 * body survives, because its auto-removal is turned off at the end. storedFileVerifies checks a
 * file already on disk against its stored signature, which lets callers reuse earlier downloads.
 */
#include "update/signedfetch.h"

#include "update/signature.h"
#include "update/updateconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>

namespace {

// A signature is 64 bytes; anything much larger is not one.
constexpr qint64 SignatureLimit = 1024;

// The suffix is added to the path only, so any query or fragment of url is kept unchanged.
QUrl signatureUrl(const QUrl& url)
{
    QUrl sig = url;
    sig.setPath(url.path() + QLatin1String(UpdateFiles::SignatureSuffix));
    return sig;
}

// The result keeps tempFile and signature empty.
SignedFetchResult failure(SignedFetchResult::Status status, const QString& error)
{
    SignedFetchResult result;
    result.status = status;
    result.error = error;
    return result;
}

// Cancelled stays Cancelled. NotFound, TooLarge and Failed all become Failed, keeping the HTTP
// error text.
SignedFetchResult fromHttp(const HttpGetResult& get)
{
    return failure(get.status == HttpGetResult::Status::Cancelled
                       ? SignedFetchResult::Status::Cancelled
                       : SignedFetchResult::Status::Failed,
                   get.error);
}

} // namespace

SignedFetchResult fetchSigned(const SignedFetch& fetch, const std::atomic<bool>& cancelled)
{
    // The last path segment names the temporary files. The leading dot hides them in listings, and
    // XXXXXX becomes a unique part.
    const QString name = QFileInfo(fetch.url.path()).fileName();
    QTemporaryFile temp(QDir(fetch.folder).filePath(QStringLiteral(".%1-XXXXXX").arg(name)));
    if (!temp.open())
        return failure(SignedFetchResult::Status::Failed,
                       QStringLiteral("无法在 %1 中创建临时文件").arg(fetch.folder));

    // temp still auto-removes, so any return from here on deletes the partial body.
    const HttpGetResult body = httpGet(fetch.url, temp, fetch.limits, cancelled);
    if (!body.ok())
        return fromHttp(body);

    // The signature is read back into memory: it is stored only once verified.
    QByteArray signature;
    {
        // The scope ends the signature's temporary file on every path, as soon as its bytes are
        // read.
        QTemporaryFile sigFile(
            QDir(fetch.folder).filePath(QStringLiteral(".%1.sig-XXXXXX").arg(name)));
        if (!sigFile.open())
            return failure(SignedFetchResult::Status::Failed,
                           QStringLiteral("无法在 %1 中创建临时文件").arg(fetch.folder));
        HttpGetLimits limits = fetch.limits;
        // Only the size cap changes; the time limits stay the same as for the body.
        limits.maxBytes = SignatureLimit;
        const HttpGetResult sig = httpGet(signatureUrl(fetch.url), sigFile, limits, cancelled);
        // A missing signature is NotVerified rather than a transfer failure, and failureText gives
        // it its own message.
        if (sig.status == HttpGetResult::Status::NotFound)
            return failure(SignedFetchResult::Status::NotVerified,
                           QStringLiteral("%1 没有签名").arg(name));
        if (!sig.ok())
            return fromHttp(sig);
        // After writing, the position sits past the written bytes; seeking to 0 lets readAll
        // return them.
        sigFile.seek(0);
        signature = sigFile.readAll();
    }
    // A cancel that arrives after both transfers is still honoured before verifying.
    if (cancelled)
        return failure(SignedFetchResult::Status::Cancelled, QStringLiteral("已取消"));

    // Asked for its name while open: Qt may have kept the file unnamed so far.
    const QString tempName = temp.fileName();
    // Closing flushes the bytes for verifyFileSignature, which reopens the file by name. The file
    // stays on disk while auto-removal is on, until temp is destroyed.
    temp.close();
    if (!verifyFileSignature(tempName, signature, fetch.publicKey))
        return failure(SignedFetchResult::Status::NotVerified,
                       QStringLiteral("%1 的签名不正确").arg(name));

    SignedFetchResult result;
    result.status = SignedFetchResult::Status::Ok;
    result.tempFile = tempName;
    result.signature = signature;
    // The caller owns tempFile from here.
    temp.setAutoRemove(false);
    return result;
}

// The signature is committed first, through QSaveFile. If the following rename fails, the new
// signature already sits beside the old target.
QString storeVerified(const QString& tempFile, const QByteArray& signature, const QString& target)
{
    QSaveFile sig(target + QLatin1String(UpdateFiles::SignatureSuffix));
    QString error;
    if (!sig.open(QIODevice::WriteOnly) || sig.write(signature) != signature.size()
        || !sig.commit())
        error = QStringLiteral("无法写入 %1").arg(sig.fileName());
    // rename(2) replaces target in one step; QFile::rename would not overwrite it.
    else if (std::rename(QFile::encodeName(tempFile).constData(),
                         QFile::encodeName(target).constData())
             != 0)
        error = QStringLiteral("无法写入 %1").arg(target);
    if (!error.isEmpty())
        QFile::remove(tempFile);
    return error;
}

// The size test rejects a wrong-sized signature before any library use. A missing target fails to
// open and gives false.
bool storedFileVerifies(const QString& target, const QByteArray& publicKey)
{
    QFile sig(target + QLatin1String(UpdateFiles::SignatureSuffix));
    if (!sig.open(QIODevice::ReadOnly) || sig.size() != Ed25519SignatureBytes)
        return false;
    return verifyFileSignature(target, sig.readAll(), publicKey);
}
