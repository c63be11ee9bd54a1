/*
 * Serves org.freedesktop.FileManager1 on the session bus and passes its calls to the main window;
 * it also lets a second copy send its folders to the running one. An adaptor attached to
 * DesktopBus receives each D-Bus call and forwards it to the matching DesktopBus method. That
 * method logs the call, turns the URIs into a FolderRequest and queues the window's ShowFolders.
 * Register exports the object first and then claims the names, remembering the ones it gets so the
 * destructor can release them. handOver is the caller's side: it calls ShowFolders under the
 * program's own name.
 */
#include "app/desktopbus.h"

#include "app/tform1.h"
#include "base/trace.h"
#include "shell/folderrequests.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

// The interface as the desktop calls it; the work is done by DesktopBus.
class FileManager1Adaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Parented to bus, so Qt deletes it with the DesktopBus; registerObject exports its slots
    // under the interface named in Q_CLASSINFO.
    explicit FileManager1Adaptor(DesktopBus* bus) : QDBusAbstractAdaptor(bus), m_bus(bus) {}

public slots:
    void ShowFolders(const QStringList& URIs, const QString& StartupId)
    {
        m_bus->ShowFolders(URIs, StartupId);
    }
    void ShowItems(const QStringList& URIs, const QString& StartupId)
    {
        m_bus->ShowItems(URIs, StartupId);
    }
    void ShowItemProperties(const QStringList& URIs, const QString& StartupId)
    {
        m_bus->ShowItemProperties(URIs, StartupId);
    }

private:
    DesktopBus* m_bus;
};

// Logs the method with its URIs joined by spaces.
void traceCall(const char* method, const QStringList& uris)
{
    trace::message(QStringLiteral("FileManager1.%1 %2")
                       .arg(QLatin1String(method), uris.join(QLatin1Char(' '))));
}

} // namespace

bool desktopbus::handOver(const QStringList& uris, int timeoutMs, QString* error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *error = bus.lastError().message();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Tries again every 50 ms only while the name has no owner; any other error, a timeout
    // included, ends the loop at once.
    for (;;) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(ServiceName), QLatin1String(FileManagerPath),
            QLatin1String(FileManagerInterface), QStringLiteral("ShowFolders"));
        // The startup identifier is sent empty.
        call << uris << QString();
        // The name has no activation file: only a copy that runs can answer.
        call.setAutoStartService(false);
        const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        // The copy that holds the lock takes the name just after; it may be between.
        const bool nobodyYet = QDBusError(reply).type() == QDBusError::ServiceUnknown
                               || reply.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner";
        if (!nobodyYet || clock.elapsed() >= timeoutMs) {
            *error = reply.errorMessage();
            return false;
        }
        QThread::msleep(50);
    }
}

DesktopBus::DesktopBus(TForm1* window) : m_window(window)
{
    new FileManager1Adaptor(this);
}

DesktopBus::~DesktopBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Releases only the names this copy got; a name held by another program is left alone.
    for (const QString& name : std::as_const(m_names))
        bus.unregisterService(name);
    bus.unregisterObject(QLatin1String(desktopbus::FileManagerPath));
}

bool DesktopBus::Register()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        trace::message(QStringLiteral("No session bus: %1").arg(bus.lastError().message()));
        return false;
    }
    // The object is exported before any name is claimed, so a caller that finds a name also finds
    // the interface at the path.
    if (!bus.registerObject(QLatin1String(desktopbus::FileManagerPath), this)) {
        trace::error(QStringLiteral("Session bus: %1").arg(bus.lastError().message()));
        return false;
    }
    // A taken name is only logged: Register still returns true even when neither name was
    // obtained.
    for (const char* name : {desktopbus::ServiceName, desktopbus::FileManagerName}) {
        if (bus.registerService(QLatin1String(name))) {
            m_names << QLatin1String(name);
            trace::message(QStringLiteral("Session bus: serving %1").arg(QLatin1String(name)));
        } else {
            trace::message(QStringLiteral("Session bus: %1 is taken (%2)")
                               .arg(QLatin1String(name), bus.lastError().message()));
        }
    }
    return true;
}

// The caller gets its answer at once; the folders open on the next turn of the event
// loop, so that a message about one that cannot be opened never keeps it waiting.

void DesktopBus::ShowFolders(const QStringList& uris, const QString& startupId)
{
    traceCall("ShowFolders", uris);
    const FolderRequest request = folderrequests::foldersToOpen(uris);
    // The request is captured by value so it outlives this call; with m_window as the context
    // object, Qt drops the queued call if the window is destroyed first.
    QTimer::singleShot(0, m_window, [window = m_window, request] { window->ShowFolders(request); });
}

void DesktopBus::ShowItems(const QStringList& uris, const QString& startupId)
{
    traceCall("ShowItems", uris);
    // The items are mapped to the folders that hold them, rather than opened as folders.
    const FolderRequest request = folderrequests::foldersOfItems(uris);
    QTimer::singleShot(0, m_window, [window = m_window, request] { window->ShowFolders(request); });
}

void DesktopBus::ShowItemProperties(const QStringList& uris, const QString& startupId)
{
    // Until the program has a properties dialog, the item is shown where it lies.
    traceCall("ShowItemProperties", uris);
    const FolderRequest request = folderrequests::foldersOfItems(uris);
    QTimer::singleShot(0, m_window, [window = m_window, request] { window->ShowFolders(request); });
}

#include "desktopbus.moc"
