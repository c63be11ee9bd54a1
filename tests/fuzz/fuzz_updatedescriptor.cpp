// The update descriptor (vorlaFile2.upd), which comes from the network: any text reads
// as a trimmed version and either no checksum or 64 lower-case hexadecimal digits; a
// version that reads as a release number compares with itself and with the running
// version consistently; and what was read, written as a release writes it, reads back
// the same.

#include "fuzzsupport.h"
#include "update/updatedescriptor.h"
#include "update/versionnumber.h"

#include <QFile>

namespace {

// QSettings keeps what it read of a file by its name, size and time of change: every
// input gets a name of its own, so that none can be taken for the one before.
UpdateDescriptor readText(const QByteArray& text)
{
    static int counter = 0;
    const QString path = fuzz::scratchFile(QStringLiteral("vorlaFile2-%1.upd").arg(++counter));
    fuzz::writeFile(path, text);
    UpdateDescriptor descriptor = UpdateDescriptor::read(path);
    QFile::remove(path);
    return descriptor;
}

bool isLowerHex(const QByteArray& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const UpdateDescriptor read = readText(input);
    FUZZ_CHECK(read.version == read.version.trimmed(), input);
    FUZZ_CHECK(read.sha256.isEmpty() || (read.sha256.size() == 64 && isLowerHex(read.sha256)),
               input);

    const std::optional<int> self = compareVersions(read.version, read.version);
    if (!self)
        return 0;
    FUZZ_CHECK(*self == 0, input);
    const QString running = QStringLiteral("2.0");
    const std::optional<int> newer = compareVersions(read.version, running);
    const std::optional<int> older = compareVersions(running, read.version);
    FUZZ_CHECK(newer && older && sign(*newer) == -sign(*older), input);

    // A release writes the descriptor so (scripts/sign-release.sh).
    QByteArray written = "[vorlaFile]\r\nVERSION=" + read.version.toUtf8() + "\r\n";
    if (!read.sha256.isEmpty())
        written += "SHA256=" + read.sha256 + "\r\n";
    const UpdateDescriptor again = readText(written);
    FUZZ_CHECK(again.version == read.version && again.sha256 == read.sha256, written);
    return 0;
}
