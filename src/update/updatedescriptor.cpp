/*
 * Reads VERSION and SHA256 from the [vorlaFile] group of an INI file. Each field is filled only
 * when its value passes its check, so an unreadable file, or one that is missing either key,
 * leaves that field empty. Callers therefore tell "missing" by an empty field.
 */
#include "update/updatedescriptor.h"

#include <QRegularExpression>
#include <QSettings>

UpdateDescriptor UpdateDescriptor::read(const QString& path)
{
    UpdateDescriptor descriptor;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return descriptor;
    ini.beginGroup(QStringLiteral("vorlaFile"));
    // A value holding a comma reads as a list: that is no version either.
    const QVariant version = ini.value(QStringLiteral("VERSION"));
    if (version.typeId() == QMetaType::QString)
        descriptor.version = version.toString().trimmed();

    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString sha = ini.value(QStringLiteral("SHA256")).toString().trimmed();
    if (hex.match(sha).hasMatch())
        descriptor.sha256 = sha.toLower().toLatin1();
    return descriptor;
}
