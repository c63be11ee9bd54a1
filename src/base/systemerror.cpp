/*
 * Maps an errno value to a fixed Chinese text, switching over common file, space, permission,
 * resource and connection errors. Any other number gets a generic text that carries the number and
 * the C library's strerror text, decoded from the local 8-bit encoding.
 */
#include "base/systemerror.h"

#include <cerrno>
#include <cstring>

QString systemErrorText(int error)
{
    // The C library's own Chinese texts, so that the reason reads the same as in
    // other programs; its catalogue is not installed everywhere, hence the table.
    switch (error) {
    case EIO:
        return QStringLiteral("输入/输出错误");
    case ENOSPC:
        return QStringLiteral("设备上没有空间");
    case EDQUOT:
        return QStringLiteral("超出磁盘限额");
    case EACCES:
        return QStringLiteral("权限不够");
    case EPERM:
        return QStringLiteral("不允许的操作");
    case EROFS:
        return QStringLiteral("只读文件系统");
    case ENOENT:
        return QStringLiteral("没有那个文件或目录");
    case ENOTDIR:
        return QStringLiteral("不是目录");
    case EISDIR:
        return QStringLiteral("是一个目录");
    case EEXIST:
        return QStringLiteral("文件已存在");
    case ENAMETOOLONG:
        return QStringLiteral("文件名过长");
    case ELOOP:
        return QStringLiteral("符号连接的层数过多");
    case EFBIG:
        return QStringLiteral("文件过大");
    case EMFILE:
        return QStringLiteral("打开的文件过多");
    case ENFILE:
        return QStringLiteral("系统中打开的文件过多");
    case ENOMEM:
        return QStringLiteral("无法分配内存");
    case EBUSY:
        return QStringLiteral("设备或资源忙");
    case ETXTBSY:
        return QStringLiteral("文本文件忙");
    case EXDEV:
        return QStringLiteral("无效的跨设备链接");
    case EINVAL:
        return QStringLiteral("无效的参数");
    case ESTALE:
        return QStringLiteral("过旧的文件控柄");
    case ETIMEDOUT:
        return QStringLiteral("连接超时");
    case ENOTCONN:
        return QStringLiteral("传输端点尚未连接");
    case EOPNOTSUPP:
        return QStringLiteral("不支持的操作");
    case EAGAIN:
        // On Linux EWOULDBLOCK is the same number as EAGAIN, so it also lands here.
        return QStringLiteral("资源暂时不可用");
    case EINTR:
        return QStringLiteral("被中断的系统调用");
    default:
        // The number stays beside strerror's text, which may come in whatever language the C
        // library has, so the reason can still be identified.
        return QStringLiteral("系统错误 %1（%2）")
            .arg(error)
            .arg(QString::fromLocal8Bit(strerror(error)));
    }
}
