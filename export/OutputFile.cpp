#include "export/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a pipe or device may refuse every byte before the save gives up.
constexpr int kStallMilliseconds = 5000;

// Bytes of the target's name kept in the temporary's, which must stay within
// the file system's limit on a name however long the target's is.
constexpr std::size_t kNameHint = 32;

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of `name`, cut before a UTF-8 continuation byte.
std::string hintOf(const std::string& name)
{
    std::size_t size = std::min(name.size(), kNameHint);
    while (size > 0 && size < name.size() && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80)
        --size;
    return name.substr(0, size);
}

// Waits until the descriptor takes bytes again (or reports an error, which the
// next write then returns).
bool waitWritable(int fd)
{
    pollfd entry{fd, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, kStallMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitWritable(fd))
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAllAt(int fd, const std::string& data, off_t offset)
{
    const char* from = data.data();
    std::size_t size = data.size();
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, from, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// A file system that cannot flush at all has nothing to wait for.
bool flushed(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// Owner first: changing it clears the set-id bits, which the mode then puts
// back. A bit only comes back where its owner or group was kept, so a copy
// never runs as someone it was not made by. Returns the mode set.
mode_t keepOwnerAndMode(int fd, const struct stat& replaced)
{
    if ((replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid()) &&
        ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        // Only the owner changes then, as when anyone else saves a copy.
    }
    mode_t mode = replaced.st_mode & 07777;
    struct stat now {};
    ::fstat(fd, &now);
    if (now.st_uid != replaced.st_uid)
        mode &= ~static_cast<mode_t>(S_ISUID);
    if (now.st_gid != replaced.st_gid)
        mode &= ~static_cast<mode_t>(S_ISGID);
    ::fchmod(fd, mode);
    return mode;
}

} // namespace

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::open(const std::string& path)
{
    discard();
    failed_ = false;
    target_ = path;
    if (path.empty())
        return false;

    struct stat st {};
    bool inPlace = false;
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Replace the file the link names, not the link itself.
        struct stat linked {};
        char resolved[PATH_MAX];
        if (::stat(path.c_str(), &linked) == 0 && S_ISREG(linked.st_mode) &&
            ::realpath(path.c_str(), resolved) != nullptr) {
            target_ = resolved;
            st = linked;
        } else {
            inPlace = true;
        }
    }
    if (exists && (!S_ISREG(st.st_mode) || st.st_nlink > 1))
        inPlace = true;
    if (baseOf(target_).empty())
        inPlace = true;

    if (!inPlace) {
        if (exists) {
            // A replacement must not get round a file that may not be written.
            const int probe = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (probe < 0)
                return false;
            ::close(probe);
        }
        if (openTemporary(exists ? &st : nullptr))
            return true;
    }
    // Nothing of the old file is touched before commit(), so writing in
    // place is as safe as the temporary wherever the folder refuses one.
    return openInPlace(path);
}

bool OutputFile::openTemporary(const struct stat* replaced)
{
    const std::string folder = folderOf(target_);
    // Read access lets commit() flush the folder; O_PATH still serves the names.
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return false;

    std::random_device device;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::string stem = "." + hintOf(baseOf(target_)) + ".";
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        std::string candidate = stem;
        const uint32_t bits = device();
        for (int i = 0; i < 6; ++i)
            candidate += kDigits[(bits >> (5 * i)) % 36];
        // O_EXCL with mode 0666 lets the kernel apply the umask, as for any new file.
        fd_ = ::openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            temporary_ = std::move(candidate);
        else if (errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        ::close(folder_);
        folder_ = -1;
        return false;
    }
    mode_ = Mode::Replace;
    if (replaced != nullptr) {
        const mode_t kept = keepOwnerAndMode(fd_, *replaced);
        if ((kept & (S_ISUID | S_ISGID)) != 0)
            setIdMode_ = kept;
    }
    return true;
}

bool OutputFile::openInPlace(const std::string& path)
{
    target_ = path;
    // Without O_NONBLOCK a pipe that nobody reads would hold the caller forever.
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd_ = ::open(path.c_str(), flags);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        created_ = fd_ >= 0;
        if (fd_ < 0 && errno == EEXIST) // a link to a missing file: make what it names
            fd_ = ::open(path.c_str(), flags | O_CREAT, 0666);
    }
    if (fd_ < 0)
        return false;
    struct stat st {};
    mode_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? Mode::Rewrite : Mode::Stream;
    return true;
}

bool OutputFile::write(const char* data, std::size_t size)
{
    if (fd_ < 0 || failed_)
        return false;
    if (mode_ == Mode::Rewrite) {
        try {
            pending_.emplace_back(data, size);
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
    } else if (!writeAll(fd_, data, size)) {
        failed_ = true;
    }
    return !failed_;
}

// The old content stays until the new content has its room: the file-size
// limit is checked and the blocks are reserved before the first byte is
// overwritten.
bool OutputFile::rewrite()
{
    std::uintmax_t total = 0;
    for (const std::string& piece : pending_)
        total += piece.size();
    if (total > static_cast<std::uintmax_t>(std::numeric_limits<off_t>::max()))
        return false;
    const auto size = static_cast<off_t>(total);

    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uintmax_t>(size) > limit.rlim_cur)
        return false;
    // KEEP_SIZE: a failed reservation leaves the file's length and bytes alone.
    if (size > 0 && ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0)
        return false;

    off_t offset = 0;
    for (const std::string& piece : pending_) {
        if (!writeAllAt(fd_, piece, offset))
            return false;
        offset += static_cast<off_t>(piece.size());
    }
    return ::ftruncate(fd_, size) == 0 && flushed(fd_);
}

bool OutputFile::commit()
{
    if (fd_ < 0)
        return false;
    bool ok = !failed_;
    if (ok && mode_ == Mode::Rewrite) {
        ok = rewrite();
    } else if (ok && mode_ == Mode::Replace) {
        // Writing without privilege has cleared the set-id bits again.
        if (setIdMode_ != 0)
            ::fchmod(fd_, setIdMode_);
        ok = flushed(fd_); // else a crash after the rename could leave an empty file
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        ok = false;

    if (mode_ == Mode::Replace) {
        if (ok && ::renameat(folder_, temporary_.c_str(), folder_, baseOf(target_).c_str()) != 0)
            ok = false;
        if (ok) {
            temporary_.clear();
            // The rename itself reaches the disk with the folder. The file is in
            // place by now, so a failure here no longer changes the result.
            ::fsync(folder_);
        }
    }
    if (ok)
        created_ = false;
    discard();
    return ok;
}

void OutputFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlinkat(folder_, temporary_.c_str(), 0);
        temporary_.clear();
    }
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
    if (created_) {
        ::unlink(target_.c_str());
        created_ = false;
    }
    setIdMode_ = 0;
    pending_ = {};
}
