/*
 * Verifies Ed25519 signatures through libcrypto functions looked up at run time, and hashes files
 * with Qt's SHA-256. crypto() loads the library once, on first use, and resolves six functions
 * into a cached Crypto. For each call, verifySignature builds a raw public key and a verify
 * context from those functions. verifyFileSignature maps a file and passes its bytes on. If the
 * library or any function is missing, every verification returns false.
 */
#include "update/signature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLibrary>
#include <memory>
#include <openssl/evp.h>

namespace {

// libcrypto is loaded when the first signature is checked (an update), not with the
// program: every start would pay for it otherwise.
struct Crypto {
    // Pointers typed like the OpenSSL calls of the same names. Each stays null until it is
    // resolved.
    EVP_PKEY* (*pkey_new_raw_public_key)(int type, ENGINE* engine, const unsigned char* key,
                                         size_t length) = nullptr;
    void (*pkey_free)(EVP_PKEY* key) = nullptr;
    EVP_MD_CTX* (*md_ctx_new)() = nullptr;
    void (*md_ctx_free)(EVP_MD_CTX* context) = nullptr;
    int (*digest_verify_init)(EVP_MD_CTX* context, EVP_PKEY_CTX** pkeyContext, const EVP_MD* type,
                              ENGINE* engine, EVP_PKEY* key) = nullptr;
    int (*digest_verify)(EVP_MD_CTX* context, const unsigned char* signature,
                         size_t signatureLength, const unsigned char* data,
                         size_t length) = nullptr;
    // True only when all six pointers resolved. No pointer may be called while it is false.
    bool usable = false;
};

// QLibrary::resolve gives an untyped address. The cast gives it F's type, and null means the
// symbol is absent.
template <typename F> bool resolve(QLibrary& library, const char* name, F& function)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

Crypto loadCrypto()
{
    Crypto api;
    // Never unloaded: QLibrary's destructor leaves the library loaded.
    static QLibrary library(QStringLiteral("crypto"), QStringLiteral("3"));
    // On a failed load, the all-null Crypto with usable false is what crypto() caches, so the load
    // is not retried.
    if (!library.load())
        return api;
    // The && chain stops at the first missing symbol. The later pointers stay null, but usable is
    // false.
    api.usable = resolve(library, "EVP_PKEY_new_raw_public_key", api.pkey_new_raw_public_key)
                 && resolve(library, "EVP_PKEY_free", api.pkey_free)
                 && resolve(library, "EVP_MD_CTX_new", api.md_ctx_new)
                 && resolve(library, "EVP_MD_CTX_free", api.md_ctx_free)
                 && resolve(library, "EVP_DigestVerifyInit", api.digest_verify_init)
                 && resolve(library, "EVP_DigestVerify", api.digest_verify);
    return api;
}

const Crypto& crypto()
{
    // A function-local static is initialized once, thread-safely, so checks made from several
    // threads share a single load.
    static const Crypto api = loadCrypto();
    return api;
}

} // namespace

bool verifySignature(QByteArrayView data, QByteArrayView signature, QByteArrayView publicKey)
{
    const Crypto& api = crypto();
    // Without the library nothing can be shown to be signed.
    if (signature.size() != Ed25519SignatureBytes || !api.usable)
        return false;
    // A key that the library rejects, such as one of the wrong length, yields null and is caught
    // below. Both unique_ptrs free with the library's own functions on every return.
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
        api.pkey_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    size_t(publicKey.size())),
        api.pkey_free);
    if (!key)
        return false;
    // Both calls report success as 1; any other value counts as a rejection.
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(api.md_ctx_new(), api.md_ctx_free);
    // Ed25519 signs the message itself, in one pass: no digest is named.
    return context
           && api.digest_verify_init(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
           && api.digest_verify(
                  context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                  size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.data()),
                  size_t(data.size()))
                  == 1;
}

// Ed25519 verifies the complete message in one call, so the whole file is passed at once.
bool verifyFileSignature(const QString& path, QByteArrayView signature, QByteArrayView publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An empty file is verified as an empty message without being mapped.
    if (file.size() == 0)
        return verifySignature(QByteArrayView(), signature, publicKey);
    // A program of some tens of MB: mapped rather than copied.
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return false;
    const bool good = verifySignature(
        QByteArrayView(reinterpret_cast<const char*>(bytes), file.size()), signature, publicKey);
    // The mapping is released here. The file itself closes when QFile goes out of scope.
    file.unmap(const_cast<uchar*>(bytes));
    return good;
}

// addData reads the device to its end, and a read error gives an empty result. That empty value
// never equals a real hash.
QByteArray fileSha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}
