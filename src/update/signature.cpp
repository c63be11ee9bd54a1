#include "update/signature.h"

#include <QCryptographicHash>
#include <QFile>
#include <memory>
#include <openssl/evp.h>

bool verifySignature(QByteArrayView data, QByteArrayView signature, QByteArrayView publicKey)
{
    if (signature.size() != Ed25519SignatureBytes)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    size_t(publicKey.size())),
        EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    // Ed25519 signs the message itself, in one pass: no digest is named.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
           && EVP_DigestVerify(
                  context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                  size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.data()),
                  size_t(data.size()))
                  == 1;
}

bool verifyFileSignature(const QString& path, QByteArrayView signature, QByteArrayView publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return verifySignature(QByteArrayView(), signature, publicKey);
    // A program of some tens of MB: mapped rather than copied.
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return false;
    const bool good = verifySignature(
        QByteArrayView(reinterpret_cast<const char*>(bytes), file.size()), signature, publicKey);
    file.unmap(const_cast<uchar*>(bytes));
    return good;
}

QByteArray fileSha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}
