#include "stores/atomicfile.h"

#include <QSaveFile>
#include <unistd.h>

FileError::FileError(const QString& path, const QString& reason)
    : std::runtime_error(
        QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason).toStdString()),
      m_path(path)
{}

void writeFileAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    // The rename must not reach the disk before the data does.
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason.isEmpty() ? QString::fromLocal8Bit(strerror(errno)) : reason);
    }
    if (!file.commit())
        throw FileError(path, file.errorString());
}
