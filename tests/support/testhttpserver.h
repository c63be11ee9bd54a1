#pragma once
// A small HTTP server on the loopback address for tests of the update check: it serves
// bodies from memory and can misbehave on purpose (cut a transfer short, hold an answer,
// redirect). It runs on the test's own event loop, so wait with QTRY_*, never blocking.

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class TestHttpServer : public QObject {
public:
    enum class Mode {
        Normal,   ///< the body with its Content-Length
        NoLength, ///< the body without Content-Length, ended by closing
        Cut,      ///< Content-Length of the whole body, half of it sent, then closed
        Hold,     ///< nothing until release()
        Redirect, ///< 302 to the URL in the body
    };

    TestHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    /// The server's URL for path (which starts with '/').
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void serve(const QString& path, const QByteArray& body, Mode mode = Mode::Normal)
    {
        m_files[path] = {body, mode};
    }
    void remove(const QString& path) { m_files.remove(path); }
    /// GET requests received for path.
    int requests(const QString& path) const { return m_requests.value(path); }
    /// The head of the last request (request line and headers).
    QByteArray lastRequest() const { return m_lastRequest; }
    /// Answers the requests that Hold kept waiting.
    void release()
    {
        const auto held = std::exchange(m_held, {});
        for (const auto& [socket, path] : held)
            if (socket)
                answer(socket, m_files.value(path).body, Mode::Normal);
    }
    /// Stops listening; the port stays unused until the next test binds it.
    void close() { m_server.close(); }

private:
    struct File {
        QByteArray body;
        Mode mode = Mode::Normal;
    };

    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        m_lastRequest = buffer.left(end);
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QString path = words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
        ++m_requests[path];
        if (!m_files.contains(path)) {
            socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const File file = m_files.value(path);
        if (file.mode == Mode::Hold)
            m_held.append({QPointer<QTcpSocket>(socket), path});
        else
            answer(socket, file.body, file.mode);
    }

    static void answer(QTcpSocket* socket, const QByteArray& body, Mode mode)
    {
        if (mode == Mode::Redirect) {
            socket->write("HTTP/1.0 302 Found\r\nLocation: " + body
                          + "\r\nContent-Length: 0\r\n\r\n");
        } else if (mode == Mode::NoLength) {
            socket->write("HTTP/1.0 200 OK\r\n\r\n" + body);
        } else {
            socket->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\n\r\n");
            socket->write(mode == Mode::Cut ? body.left(body.size() / 2) : body);
        }
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, File> m_files;
    QHash<QString, int> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, QString>> m_held;
    QByteArray m_lastRequest;
};
