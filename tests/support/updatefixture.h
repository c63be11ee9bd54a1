#pragma once
// A program folder for update tests: the program "<root>/vorla file" (a space in its
// name shows that arguments travel separately) and its data folder "<root>/data/", whose
// update.ini points at a local server and names a key made for the run.

#include "testhttpserver.h"
#include "testsigningkey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class UpdateFixture {
public:
    UpdateFixture()
    {
        QDir(m_root.path()).mkdir(QStringLiteral("data"));
        write(program(), "old program\n");
    }

    bool isValid() const { return m_root.isValid() && server.isListening() && key.isValid(); }

    QString root() const { return m_root.path() + QLatin1Char('/'); }
    QString program() const { return root() + QStringLiteral("vorla file"); }
    QString dataFolder() const { return root() + QStringLiteral("data/"); }
    QUrl updateLocation() const { return server.url(QStringLiteral("/files/vorlaFile/")); }
    QUrl updaterLocation() const { return server.url(QStringLiteral("/files/vorlaUpdater/")); }

    /// update.ini naming the server's two folders and the public key given (the run's
    /// own key when empty).
    void writeIni(QByteArray publicKey = {}) const
    {
        if (publicKey.isEmpty())
            publicKey = key.publicKey();
        write(dataFolder() + QStringLiteral("update.ini"),
              "[update]\nUpdateLocation=" + updateLocation().toEncoded() + "\nUpdaterLocation="
                  + updaterLocation().toEncoded() + "\nPublicKey=" + publicKey.toBase64() + "\n");
    }

    /// Serves body at path and its signature at path + ".sig".
    void serveSigned(const QString& path, const QByteArray& body,
                     TestHttpServer::Mode mode = TestHttpServer::Mode::Normal)
    {
        server.serve(path, body, mode);
        server.serve(path + QStringLiteral(".sig"), key.sign(body));
    }

    /// The data folder's entries, hidden ones included, sorted.
    QStringList dataEntries() const
    {
        return QDir(dataFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
               && file.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestHttpServer server;
    TestSigningKey key;

private:
    QTemporaryDir m_root;
};
