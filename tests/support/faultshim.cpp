// A preloaded library (LD_PRELOAD) that makes saving into one folder slow or faulty,
// for the tests of atomic saving. Only operations on files in $VORLA_SHIM_DIR are
// touched; without that variable the library changes nothing. The variables are read
// at each call, so a test can change them between saves.
//
//   VORLA_SHIM_DIR             the folder whose files are affected
//   VORLA_SHIM_WRITE_CHUNK     write at most this many bytes per call (short writes); a
//                              copy_file_range into the folder counts as a write
//   VORLA_SHIM_WRITE_DELAY_US  sleep this long in each write
//   VORLA_SHIM_FAIL            op:ERRNO[,op:ERRNO...]: fail every such operation, where op
//                              is write, fsync (a file), dirsync (the folder), link or
//                              rename, and ERRNO is ENOSPC, EIO, EDQUOT, EACCES or EROFS
//   VORLA_SHIM_KILL_AT         the process kills itself (SIGKILL) at the Nth operation,
//   VORLA_SHIM_KILL_AFTER      ... before it, or after it when this is 1
//   VORLA_SHIM_LOG             a file that gets one line per operation ("rename A B")

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<long> operations{0};

template <typename F> F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

std::string folder()
{
    const char* dir = getenv("VORLA_SHIM_DIR");
    if (!dir || !*dir)
        return {};
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d;
}

bool inFolder(const std::string& path, const std::string& dir)
{
    return !dir.empty()
           && (path == dir
               || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0
                   && path[dir.size()] == '/'));
}

std::string fdPath(int fd)
{
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

std::string atPath(int dirfd, const char* name)
{
    if (name[0] == '/')
        return name;
    std::string base;
    if (dirfd == AT_FDCWD) {
        char cwd[4096];
        base = getcwd(cwd, sizeof cwd) ? cwd : "";
    } else {
        base = fdPath(dirfd);
    }
    return base + '/' + name;
}

long number(const char* variable)
{
    const char* v = getenv(variable);
    return v ? strtol(v, nullptr, 10) : 0;
}

// The error to inject for op, or 0.
int injected(const char* op)
{
    const char* spec = getenv("VORLA_SHIM_FAIL");
    if (!spec)
        return 0;
    static const struct {
        const char* name;
        int value;
    } errors[] = {
        {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES}, {"EROFS", EROFS}};
    const std::string s = spec;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find(',', pos);
        if (end == std::string::npos)
            end = s.size();
        const std::string item = s.substr(pos, end - pos);
        const size_t colon = item.find(':');
        if (colon != std::string::npos && item.substr(0, colon) == op)
            for (const auto& e : errors)
                if (item.substr(colon + 1) == e.name)
                    return e.value;
        pos = end + 1;
    }
    return 0;
}

void note(const std::string& line)
{
    const char* log = getenv("VORLA_SHIM_LOG");
    if (!log)
        return;
    static auto rawWrite = real<ssize_t (*)(int, const void*, size_t)>("write");
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + '\n';
    rawWrite(fd, text.data(), text.size());
    close(fd);
}

// Counts an operation, logs it and kills the process where asked. Returns the error
// to inject, or 0 to go on with the real call.
int before(const char* op, const std::string& what)
{
    const long n = ++operations;
    note(std::string(op) + ' ' + what);
    if (number("VORLA_SHIM_KILL_AT") == n && number("VORLA_SHIM_KILL_AFTER") != 1)
        kill(getpid(), SIGKILL);
    return injected(op);
}

void after()
{
    if (number("VORLA_SHIM_KILL_AT") == operations && number("VORLA_SHIM_KILL_AFTER") == 1)
        kill(getpid(), SIGKILL);
}

template <typename R> R failWith(int error)
{
    errno = error;
    return R(-1);
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t size)
{
    static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    const std::string dir = folder();
    if (dir.empty() || fd <= 2)
        return next(fd, buffer, size);
    const std::string path = fdPath(fd);
    if (!inFolder(path, dir))
        return next(fd, buffer, size);
    if (const int error = before("write", path))
        return failWith<ssize_t>(error);
    if (const long delay = number("VORLA_SHIM_WRITE_DELAY_US"))
        usleep(useconds_t(delay));
    const long chunk = number("VORLA_SHIM_WRITE_CHUNK");
    const ssize_t written =
        next(fd, buffer, chunk > 0 && size_t(chunk) < size ? size_t(chunk) : size);
    after();
    return written;
}

ssize_t copy_file_range(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t size,
                        unsigned flags)
{
    static auto next =
        real<ssize_t (*)(int, loff_t*, int, loff_t*, size_t, unsigned)>("copy_file_range");
    const std::string dir = folder();
    if (dir.empty() || !inFolder(fdPath(out), dir))
        return next(in, inOffset, out, outOffset, size, flags);
    if (const int error = before("write", fdPath(out)))
        return failWith<ssize_t>(error);
    if (const long delay = number("VORLA_SHIM_WRITE_DELAY_US"))
        usleep(useconds_t(delay));
    const long chunk = number("VORLA_SHIM_WRITE_CHUNK");
    const ssize_t copied = next(in, inOffset, out, outOffset,
                                chunk > 0 && size_t(chunk) < size ? size_t(chunk) : size, flags);
    after();
    return copied;
}

static int syncing(int fd, const char* name)
{
    const std::string dir = folder();
    const std::string path = dir.empty() ? std::string() : fdPath(fd);
    static auto nextSync = real<int (*)(int)>("fsync");
    static auto nextDataSync = real<int (*)(int)>("fdatasync");
    auto call = [&] { return strcmp(name, "fsync") == 0 ? nextSync(fd) : nextDataSync(fd); };
    if (!inFolder(path, dir))
        return call();
    struct stat st;
    const bool isDir = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (const int error = before(isDir ? "dirsync" : "fsync", path))
        return failWith<int>(error);
    const int result = call();
    after();
    return result;
}

int fsync(int fd)
{
    return syncing(fd, "fsync");
}

int fdatasync(int fd)
{
    return syncing(fd, "fdatasync");
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags)
{
    static auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    const std::string to = atPath(newdirfd, newpath);
    if (!inFolder(to, folder()))
        return next(olddirfd, oldpath, newdirfd, newpath, flags);
    if (const int error = before("link", atPath(olddirfd, oldpath) + ' ' + to))
        return failWith<int>(error);
    const int result = next(olddirfd, oldpath, newdirfd, newpath, flags);
    after();
    return result;
}

static int renaming(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                    unsigned flags, int (*call)(int, const char*, int, const char*, unsigned))
{
    const std::string to = atPath(newdirfd, newpath);
    if (!inFolder(to, folder()))
        return call(olddirfd, oldpath, newdirfd, newpath, flags);
    if (const int error = before("rename", atPath(olddirfd, oldpath) + ' ' + to))
        return failWith<int>(error);
    const int result = call(olddirfd, oldpath, newdirfd, newpath, flags);
    after();
    return result;
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags)
{
    static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return renaming(olddirfd, oldpath, newdirfd, newpath, flags, next);
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath)
{
    static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    return renaming(
        olddirfd, oldpath, newdirfd, newpath, 0,
        [](int a, const char* b, int c, const char* d, unsigned) { return next(a, b, c, d); });
}

int rename(const char* oldpath, const char* newpath)
{
    static auto next = real<int (*)(const char*, const char*)>("rename");
    return renaming(AT_FDCWD, oldpath, AT_FDCWD, newpath, 0,
                    [](int, const char* b, int, const char* d, unsigned) { return next(b, d); });
}

} // extern "C"

/// Lets a test see that the library is loaded.
extern "C" __attribute__((visibility("default"))) const int vorla_faultshim_loaded = 1;
