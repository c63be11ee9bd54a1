#pragma once
// Free names for new items in the spirit of "新建文件夹": the name itself, then
// "name (2)", "name (3)", ... with a file's extension kept at the end ("a (2).txt").

#include <QByteArray>

namespace uniquename {

/// The n-th name of the series (n >= 2); a name already ending in " (k)" counts on
/// from there. Never longer than a file name may be (255 bytes).
QByteArray numbered(const QByteArray& name, int n, bool isFolder);

/// The first name of the series for which nothing exists in the open folder dirFd,
/// starting with the name itself unless skipFirst is set. Empty when none is free.
QByteArray free(int dirFd, const QByteArray& name, bool isFolder, bool skipFirst = false);

} // namespace uniquename
