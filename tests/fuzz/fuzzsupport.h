#pragma once
// Shared by the fuzz targets: a scratch folder for readers that only read files, a
// check that turns a broken promise into a crash libFuzzer records with its input,
// and the few Qt objects some readers need.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

/// The input as bytes, without copying.
inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

/// A file in this process's scratch folder (under $TMPDIR, removed at exit).
QString scratchFile(const QString& name);
void writeFile(const QString& path, const QByteArray& data);
QByteArray readFile(const QString& path);
/// Removes the copies a reader kept of a damaged file at path (path.damaged-*), so that
/// a long run does not fill the scratch folder.
void removeKeptCopies(const QString& path);

/// Quiets Qt's warnings and, with gui, makes an offscreen QGuiApplication (QAction and
/// images want one). Call from LLVMFuzzerInitialize.
void initialize(bool gui = false);

/// Reports a broken promise of the reader and aborts, so the input is kept.
[[noreturn]] void fail(const char* what, const QByteArray& detail = {});

} // namespace fuzz

/// A property of the reader that must hold for every input.
#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzz::fail(#condition __VA_OPT__(, ) __VA_ARGS__);                                     \
    } while (false)
