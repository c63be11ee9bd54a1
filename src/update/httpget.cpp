/*
 * Downloads an http or https location into an open file through libcurl, which is loaded at run
 * time. curl() loads the library and resolves its functions once into a shared table that stays
 * constant afterwards, and initHttpGet runs the library's global setup once. httpGet blocks the
 * calling thread for the whole transfer. It builds an easy handle and passes a per-call Transfer
 * to two callbacks: writeBody streams the body into the file under a byte cap, and progress polls
 * the cancel flag. The curl code, the HTTP status and the Transfer flags are then mapped to one
 * HttpGetResult status and message.
 */
#include "update/httpget.h"

#include "base/trace.h"

#include <QFileDevice>
#include <QLibrary>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// libcurl and the libraries it brings (TLS, compression, name resolution: some thirty)
// are loaded when the first transfer is made, not with the program: linked in, they
// cost every start tens of milliseconds before the window could show.
struct Curl {
    // Filled from the loaded library; all stay null when loading fails.
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...) = nullptr;
    CURLcode (*easy_perform)(CURL* curl) = nullptr;
    CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    void (*easy_cleanup)(CURL* curl) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
    QString error; ///< why the library could not be used; empty when it can
};

// Casts the symbol's address to the pointer type F; false when the symbol is absent.
template <typename F> bool resolve(QLibrary& library, const char* name, F& function)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

// The && chain stops at the first missing symbol, so a partial table always comes with error set.
Curl loadCurl()
{
    Curl api;
    // Never unloaded: transfers may run on several threads for the life of the program.
    // (QLibrary's destructor leaves the library loaded.)
    static QLibrary library(QStringLiteral("curl"), 4);
    // With version 4, QLibrary looks for the library file with major version 4 on Unix.
    if (!library.load()) {
        api.error = library.errorString();
        return api;
    }
    const bool all = resolve(library, "curl_global_init", api.global_init)
                     && resolve(library, "curl_easy_init", api.easy_init)
                     && resolve(library, "curl_easy_setopt", api.easy_setopt)
                     && resolve(library, "curl_easy_perform", api.easy_perform)
                     && resolve(library, "curl_easy_getinfo", api.easy_getinfo)
                     && resolve(library, "curl_easy_cleanup", api.easy_cleanup)
                     && resolve(library, "curl_easy_strerror", api.easy_strerror)
                     && resolve(library, "curl_slist_append", api.slist_append)
                     && resolve(library, "curl_slist_free_all", api.slist_free_all);
    if (!all)
        api.error = library.errorString();
    return api;
}

// A function-local static is initialised once even when threads race, so the library is loaded at
// most once.
const Curl& curl()
{
    static const Curl api = loadCurl();
    return api;
}

constexpr int MaxRedirects = 3;
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long StallSeconds = 30;

// Shared between httpGet and both callbacks through their user pointer; it lives on httpGet's
// stack for the duration of easy_perform.
struct Transfer {
    QFileDevice& file;
    qint64 maxBytes;
    const std::atomic<bool>& cancelled;
    qint64 written = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

// libcurl passes size*count bytes; returning fewer aborts the transfer. The cap is checked before
// writing, so the file never exceeds maxBytes. Example: with maxBytes 1000, 900 written and a
// 200-byte chunk, 1100 > 1000, so tooLarge is set and 0 is returned.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const qint64 bytes = qint64(size * count);
    if (transfer->written + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    if (transfer->file.write(data, bytes) != bytes) {
        transfer->writeFailed = true;
        return 0;
    }
    transfer->written += bytes;
    return size_t(bytes);
}

// A nonzero return aborts with CURLE_ABORTED_BY_CALLBACK; libcurl calls this even while no data
// arrives, so cancelling also ends a stalled transfer.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->cancelled ? 1 : 0;
}

// Unlisted codes use the error buffer's text when curl filled it, else the library's generic text
// for the code.
QString describe(CURLcode code, const char* detail)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("找不到服务器");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接服务器");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("连接超时");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("传输中断");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("重定向过多");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("服务器转向了不允许的地址");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("无法建立安全连接");
    default:
        return QStringLiteral("网络错误（%1）")
            .arg(QString::fromUtf8(*detail ? detail : curl().easy_strerror(code)));
    }
}

} // namespace

// Global setup must not run concurrently, so call_once guards it; a missing library is logged
// once, not on every transfer.
void initHttpGet()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl().error.isEmpty())
            curl().global_init(CURL_GLOBAL_DEFAULT);
        else
            trace::error(QStringLiteral("libcurl: %1").arg(curl().error));
    });
}

HttpGetResult httpGet(const QUrl& url, QFileDevice& file, const HttpGetLimits& limits,
                      const std::atomic<bool>& cancelled)
{
    initHttpGet();
    HttpGetResult result;
    const QString scheme = url.scheme();
    // Other schemes are refused before a handle is made.
    if (scheme != u"https" && scheme != u"http") {
        result.error = QStringLiteral("不支持的地址 %1").arg(url.toDisplayString());
        return result;
    }
    const Curl& api = curl();
    if (!api.error.isEmpty()) {
        result.error = QStringLiteral("无法开始传输：%1").arg(api.error);
        return result;
    }
    // The cleanup functions act as deleters, so the handle and header list are freed on every
    // return path.
    std::unique_ptr<CURL, void (*)(CURL*)> handle(api.easy_init(), api.easy_cleanup);
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, api.slist_free_all);
    if (!handle) {
        result.error = QStringLiteral("无法开始传输");
        return result;
    }
    // Each append returns the list's head, which headers takes over again.
    for (const char* header : {"Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache"})
        headers.reset(api.slist_append(headers.release(), header));

    Transfer transfer{file, limits.maxBytes, cancelled};
    // Zero-filled, so an empty string means curl wrote no detail.
    char detail[CURL_ERROR_SIZE] = {};
    const QByteArray encoded = url.toEncoded();
    const QByteArray protocols = scheme.toLatin1();
    CURL* c = handle.get();
    api.easy_setopt(c, CURLOPT_URL, encoded.constData());
    // The base location's scheme, for redirects as well: an https location is never
    // followed to plain http.
    api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols.constData());
    api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols.constData());
    api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(c, CURLOPT_MAXREDIRS, long(MaxRedirects));
    api.easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    api.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    api.easy_setopt(c, CURLOPT_USERAGENT, "vorlaFile/2");
    // An HTTP status of 400 or above ends with CURLE_HTTP_RETURNED_ERROR instead of writing the
    // error page into the file.
    api.easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // Timeouts then use no signals, which matters when transfers run on several threads.
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
    api.easy_setopt(c, CURLOPT_TIMEOUT, long(limits.totalSeconds));
    // Together with LOW_SPEED_TIME: under 1 byte a second for 30 seconds ends the transfer as
    // CURLE_OPERATION_TIMEDOUT.
    api.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, StallSeconds);
    // Refuses up front a body whose announced length is too large; writeBody covers bodies of
    // unannounced length.
    api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    api.easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    api.easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    api.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    api.easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // Without this, progress is never called and cancelling has no effect.
    api.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = api.easy_perform(c);
    long status = 0;
    // The status stays 0 when no response arrived.
    api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    trace::message(QStringLiteral("GET %1: curl %2, HTTP %3, %4 bytes")
                       .arg(url.toDisplayString())
                       .arg(int(code))
                       .arg(status)
                       .arg(transfer.written));

    // A successful transfer counts only once the file is flushed; a failed flush falls through to
    // the write-error branch.
    if (code == CURLE_OK && file.flush()) {
        result.status = HttpGetResult::Status::Ok;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.status = HttpGetResult::Status::Cancelled;
        result.error = QStringLiteral("已取消");
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.status = HttpGetResult::Status::TooLarge;
        result.error = QStringLiteral("%1 超过了允许的大小").arg(url.toDisplayString());
    } else if (code == CURLE_HTTP_RETURNED_ERROR && (status == 404 || status == 410)) {
        result.status = HttpGetResult::Status::NotFound;
        result.error = QStringLiteral("服务器上没有 %1").arg(url.toDisplayString());
    } else if (code == CURLE_HTTP_RETURNED_ERROR) {
        result.error =
            QStringLiteral("服务器对 %1 回答了错误 %2").arg(url.toDisplayString()).arg(status);
    } else if (transfer.writeFailed || code == CURLE_OK) {
        result.error = QStringLiteral("无法写入 %1").arg(file.fileName());
    } else {
        result.error =
            QStringLiteral("无法下载 %1：%2").arg(url.toDisplayString(), describe(code, detail));
    }
    return result;
}
