#pragma once
// An Ed25519 key pair made for one test run with libcrypto, to sign what the test server
// serves. Its public key reaches the program through update.ini.

#include <QByteArray>
#include <memory>
#include <openssl/evp.h>

class TestSigningKey {
public:
    TestSigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}

    bool isValid() const { return bool(m_key); }

    /// The raw 32-byte public key.
    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        size_t size = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &size);
        raw.resize(qsizetype(size));
        return raw;
    }

    /// The detached 64-byte signature of data.
    QByteArray sign(const QByteArray& data) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        if (!context
            || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1
            || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()),
                              &size, reinterpret_cast<const unsigned char*>(data.constData()),
                              size_t(data.size()))
                   != 1)
            return {};
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};
