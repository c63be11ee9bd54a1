/*
 * Gives every fuzz target one temporary folder per process, made on first use by scratch() and
 * shared by all scratch files. File writes and reads abort through fail() when they cannot
 * complete. The message handler drops Qt's messages except fatal ones, and initialize installs it,
 * checks the folder and can build an offscreen QGuiApplication.
 */
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

QTemporaryDir& scratch()
{
    // Static, so the folder is made once; XXXXXX becomes a unique suffix.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorla-fuzz-XXXXXX"));
    return dir;
}

void quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Every other message is dropped; a fatal one is printed before aborting so the crash shows
    // why.
    if (type == QtFatalMsg) {
        fprintf(stderr, "qFatal: %s\n", qPrintable(text));
        abort();
    }
}

} // namespace

QString scratchFile(const QString& name)
{
    return scratch().filePath(name);
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A short write counts as a failure, so no check runs against a truncated input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        fail("the scratch file cannot be written", path.toUtf8());
}

void removeKeptCopies(const QString& path)
{
    const QFileInfo file(path);
    QDir folder = file.dir();
    for (const QString& copy :
         folder.entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files))
        folder.remove(copy);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("the scratch file cannot be read", path.toUtf8());
    return file.readAll();
}

void initialize(bool gui)
{
    qInstallMessageHandler(quiet);
    if (!scratch().isValid())
        fail("no scratch folder");
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QGuiApplication keeps referring to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
}

void fail(const char* what, const QByteArray& detail)
{
    fprintf(stderr, "\n*** broken: %s\n", what);
    // The detail may be the input itself, which has no terminating NUL.
    fwrite(detail.constData(), 1, size_t(detail.size()), stderr);
    fputc('\n', stderr);
    fflush(stderr);
    abort();
}

} // namespace fuzz
