/*
 * Moves an unreadable state file aside and says why. readStateDocument parses the file and checks
 * its root; on any failure it calls keepDamagedFile, which renames the file to the first dated
 * name not yet taken. message() words the result for the user.
 */
#include "stores/damagedfile.h"

#include "base/trace.h"
#include "stores/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

QString DamagedFile::message() const
{
    if (!keptAs.isEmpty())
        return QStringLiteral("文件“%1”已损坏，无法读取。原文件已保留为“%2”，程序现在使用默认值。")
            .arg(path, keptAs);
    return QStringLiteral("文件“%1”已损坏，无法读取，也无法另存一份（%2）。程序现在使用默认值。")
        .arg(path, reason);
}

DamagedFile keepDamagedFile(const QString& path, const QDate& today)
{
    DamagedFile result{path, QString(), QString()};
    const QString base =
        path + QStringLiteral(".damaged-") + today.toString(QStringLiteral("yyyyMMdd"));
    // A kept copy is never replaced: a second damaged file of the same day gets a number.
    constexpr int MaxCopies = 1000;
    for (int n = 1; n <= MaxCopies; ++n) {
        const QString target = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        // A dangling symbolic link reports as not existing but would still be replaced by the
        // rename, so both are checked.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // Only the first free name is tried: a failed rename ends the search, with errno's text as
        // the reason.
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData())
            == 0) {
            result.keptAs = target;
            trace::error(QStringLiteral("%1 could not be read; kept as %2").arg(path, target));
            return result;
        }
        result.reason = systemErrorText(errno);
        trace::error(QStringLiteral("%1 could not be read nor kept: %2").arg(path, result.reason));
        return result;
    }
    result.reason = QStringLiteral("已有太多保留的副本");
    return result;
}

std::unique_ptr<TXMLNode> readStateDocument(const QString& path, const QString& rootName,
                                            std::optional<DamagedFile>* damaged)
{
    damaged->reset();
    // A folder in the file's place is no damaged file: its save fails and is told then.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return nullptr;
    QFile file(path);
    std::unique_ptr<TXMLNode> doc;
    if (file.open(QIODevice::ReadOnly))
        doc = TXMLNode::parse(file.readAll());
    file.close();
    // A file that cannot be opened, does not parse or has another root counts as damaged in every
    // case.
    if (doc && doc->name() == rootName)
        return doc;
    *damaged = keepDamagedFile(path);
    return nullptr;
}
