#pragma once
// The update descriptor "vorlaFile2.upd": an INI text naming the newest release.
//
//   [vorlaFile]
//   VERSION=2.1
//   SHA256=<SHA-256 of the new executable, 64 hexadecimal digits>
//
// Other sections and keys are ignored.

#include <QByteArray>
#include <QString>

struct UpdateDescriptor {
    QString version;   ///< as written, trimmed; empty when missing
    QByteArray sha256; ///< lower-case hexadecimal; empty when missing or malformed

    static UpdateDescriptor read(const QString& path);
};
