#pragma once
// One HTTP GET into a file, with libcurl. It blocks: run it on a worker thread.

#include <QString>
#include <QUrl>
#include <atomic>

class QFileDevice;

struct HttpGetLimits {
    qint64 maxBytes = 0;     ///< a larger body ends the transfer
    int totalSeconds = 60;   ///< the whole transfer
    int connectSeconds = 15; ///< reaching the server
};

struct HttpGetResult {
    enum class Status { Ok, NotFound, TooLarge, Failed, Cancelled };
    Status status = Status::Failed;
    QString error; ///< what went wrong, for the user; empty when Ok

    bool ok() const { return status == Status::Ok; }
};

/// Writes the body of url into file. Only url's own scheme (http or https) is spoken,
/// redirects included; a server error, a cut transfer, a body over the limit and a
/// timeout are failures. Returns Cancelled soon after cancelled becomes true. What was
/// written into file before a failure stays there: the caller drops it.
HttpGetResult httpGet(const QUrl& url, QFileDevice& file, const HttpGetLimits& limits,
                      const std::atomic<bool>& cancelled);

/// Sets libcurl up for the process; call it on the main thread before the first transfer.
void initHttpGet();
