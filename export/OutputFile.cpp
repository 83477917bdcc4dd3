#include "export/OutputFile.h"

#include "export/WriteFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a pipe or device may refuse every byte before the save gives up.
constexpr int kStallMilliseconds = 5000;

// How long a rewrite waits for another save of the same file to finish, and
// how often it looks whether that one has.
constexpr int kLockWaitMilliseconds = 5000;
constexpr auto kLockPoll = std::chrono::milliseconds(10);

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

// The stem of a hidden name beside `name`: a dot, the start of `name`, then
// `tail`. Built by appending: for "." + a temporary, GCC 12 warns of a copy
// that overlaps itself, which it is not.
std::string hiddenStem(const std::string& name, const char* tail)
{
    std::string stem = ".";
    stem += hintOf(name);
    stem += tail;
    return stem;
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
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAllAt(int fd, const char* from, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, from, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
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

// Where a chain of symbolic links ends when it ends at nothing: the name a
// save through it creates. Empty when `path` is no such chain.
std::string missingLinkTarget(const std::string& path)
{
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), link, sizeof link);
        if (n <= 0 || static_cast<std::size_t>(n) == sizeof link)
            return {};
        std::string next(link, static_cast<std::size_t>(n));
        if (next.front() != '/')
            next = folderOf(at) + "/" + next;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0)
            return errno == ENOENT ? next : std::string();
        if (!S_ISLNK(st.st_mode))
            return {};
        at = std::move(next);
    }
    return {};
}

// Copies the whole of `from` over the start of `to`; `copied` gets its length.
// `step`, when given, is reported to tests once the first block is written.
bool copyAll(int from, int to, off_t& copied, const OutputFile::Step* step = nullptr)
{
    std::vector<char> block(std::size_t{1} << 20);
    for (copied = 0;;) {
        const ssize_t n = ::pread(from, block.data(), block.size(), copied);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAllAt(to, block.data(), static_cast<std::size_t>(n), copied))
            return false;
        if (copied == 0 && step != nullptr && OutputFile::stepForTesting != nullptr)
            OutputFile::stepForTesting(*step);
        copied += n;
    }
}

// A folder opened for names; read access also lets it be flushed.
int openFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? fd : ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Creates a file in `folder` named `stem` and six random characters, which
// `name` gets. -1 with errno set when none could be made.
int createUnique(int folder, const std::string& stem, int flags, mode_t mode, std::string& name)
{
    std::random_device device;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = stem;
        const uint32_t bits = device();
        for (int i = 0; i < 6; ++i)
            candidate += kDigits[(bits >> (5 * i)) % 36];
        const int fd = ::openat(folder, candidate.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            name = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Gives the file `from` of `folder` the name `to`, failing with EEXIST rather
// than replacing a file that has it.
bool renameWithoutReplacing(int folder, const std::string& from, const std::string& to)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the new name is added, then the old one goes.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return false;
    ::unlinkat(folder, from.c_str(), 0);
    return true;
}

// An exclusive advisory lock on an open file, which keeps other rewrites of
// it waiting until it goes out of scope.
class ExclusiveLock {
public:
    ExclusiveLock() = default;
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    // Released by hand, not by the close: a child forked meanwhile holds a
    // copy of the descriptor until it starts its program.
    ~ExclusiveLock()
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_UN);
    }

    // Waits while another holds the lock, and fails with EWOULDBLOCK once the
    // wait is over. A file system that has no locks lets every save through.
    bool take(int fd)
    {
        const int wait = OutputFile::lockWaitForTesting > 0 ? OutputFile::lockWaitForTesting : kLockWaitMilliseconds;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == ENOSYS || errno == EOPNOTSUPP)
                return true;
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return false;
            if (std::chrono::steady_clock::now() >= deadline) {
                errno = EWOULDBLOCK;
                return false;
            }
            std::this_thread::sleep_for(kLockPoll);
        }
        fd_ = fd;
        return true;
    }

private:
    int fd_ = -1;
};

// A folder's entries reach the disk; a file system that cannot flush them,
// or a folder we may only pass through, has nothing to wait for.
bool folderFlushed(int folder)
{
    return ::fsync(folder) == 0 || errno == EINVAL || errno == EBADF;
}

// The old bytes of a file rewritten in place, copied and flushed to disk
// before the first of them is overwritten. Unless remove() is called the
// copy stays on disk, for the user to find after a crash.
class Backup {
public:
    Backup() = default;
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    ~Backup()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (folder_ >= 0)
            ::close(folder_);
    }

    // Copies what `source` holds into "<name>~" in `folder` (or "<name>~1" and
    // so on, never over an existing file), else into the temporary folder.
    // False with errno set, from the attempt beside the file, when neither
    // could take the copy.
    bool make(int source, const std::string& folder, const std::string& name)
    {
        if (makeIn(source, folder, name))
            return true;
        const int besideError = errno;
        const char* temporary = std::getenv("TMPDIR");
        if (temporary == nullptr || *temporary == '\0')
            temporary = "/tmp";
        if (makeIn(source, temporary, name))
            return true;
        errno = besideError;
        return false;
    }

    // Writes the copy back over `target` and flushes it.
    bool restore(int target) const
    {
        off_t size = 0;
        return copyAll(fd_, target, size) && ::ftruncate(target, size) == 0 && flushed(target);
    }

    void remove()
    {
        if (fd_ < 0)
            return;
        ::close(fd_);
        fd_ = -1;
        ::unlinkat(folder_, name_.c_str(), 0);
        ::close(folder_);
        folder_ = -1;
    }

private:
    // The copy is written under a hidden name and renamed once it is whole on
    // disk, so that a name ending in "~" never holds part of one.
    bool makeIn(int source, const std::string& folder, const std::string& name)
    {
        folder_ = openFolder(folder);
        if (folder_ < 0)
            return false;
        // Only the owner reads it: it may sit in a folder that others share.
        fd_ = createUnique(folder_, hiddenStem(name, "~."), O_RDWR, 0600, name_);
        off_t copied = 0;
        const OutputFile::Step step = OutputFile::Step::CopyingBackup;
        if (fd_ >= 0 && copyAll(source, fd_, copied, &step) && flushed(fd_) && giveBackupName(name) &&
            folderFlushed(folder_))
            return true;
        const int error = errno;
        remove();
        if (folder_ >= 0) {
            ::close(folder_);
            folder_ = -1;
        }
        errno = error;
        return false;
    }

    // "<name>~", or the first of "<name>~1" to "<name>~99" that is free.
    bool giveBackupName(const std::string& name)
    {
        // The "~" and a number must still fit in the file system's limit on a name.
        const std::string stem = (name.size() + 4 <= NAME_MAX ? name : hintOf(name)) + "~";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = attempt == 0 ? stem : stem + std::to_string(attempt);
            if (renameWithoutReplacing(folder_, name_, candidate)) {
                name_ = std::move(candidate);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    int folder_ = -1;
    int fd_ = -1;
    std::string name_;
};

// A second descriptor of the file `fd` is open on, for reading its old bytes;
// -1 when it cannot be read.
int readerOf(int fd, const std::string& path)
{
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return -1;
    const std::string alias = "/proc/self/fd/" + std::to_string(fd);
    for (const std::string& name : {alias, path}) {
        const int reader = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (reader < 0)
            continue;
        struct stat read {};
        if (::fstat(reader, &read) == 0 && read.st_dev == written.st_dev && read.st_ino == written.st_ino)
            return reader;
        ::close(reader);
        errno = ESTALE;
    }
    return -1;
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

std::string& lastSaveFailure()
{
    thread_local std::string reason;
    return reason;
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::fail(int error)
{
    if (error_ == 0)
        error_ = error;
    failed_ = true;
    return false;
}

bool OutputFile::open(const std::string& path)
{
    discard();
    failed_ = false;
    error_ = 0;
    target_ = path;
    if (path.empty())
        return fail(ENOENT);

    struct stat st {};
    bool inPlace = false;
    std::string inPlacePath = path;
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Replace the file the link names, not the link itself.
        struct stat linked {};
        char resolved[PATH_MAX];
        if (::stat(path.c_str(), &linked) == 0 && S_ISREG(linked.st_mode) &&
            ::realpath(path.c_str(), resolved) != nullptr) {
            target_ = resolved;
            st = linked;
        } else if (const std::string missing = missingLinkTarget(path); !missing.empty()) {
            // The link names a file not there yet: it is made as any new file,
            // so that a failed save leaves nothing behind.
            target_ = missing;
            inPlacePath = missing;
            exists = false;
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
                return fail(errno);
            ::close(probe);
        }
        if (openTemporary(exists ? &st : nullptr))
            return true;
    }
    // Nothing of the old file is touched before commit(), so writing in
    // place is as safe as the temporary wherever the folder refuses one.
    return openInPlace(inPlacePath);
}

bool OutputFile::openTemporary(const struct stat* replaced)
{
    folder_ = openFolder(folderOf(target_));
    if (folder_ < 0)
        return false;
    // Mode 0666 lets the kernel apply the umask, as for any new file.
    fd_ = createUnique(folder_, hiddenStem(baseOf(target_), "."), O_WRONLY, 0666, temporary_);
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
        // O_EXCL: only a file made here counts as new, and is removed on failure.
        fd_ = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        created_ = fd_ >= 0;
    }
    if (fd_ < 0)
        return fail(errno);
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
            fail(ENOMEM);
        }
    } else if (!writeAll(fd_, data, size)) {
        fail(errno);
    }
    return !failed_;
}

// The old content stays until the new content has its room and a backup of
// it is on disk: the file-size limit is checked, the backup made and the
// blocks reserved before the first byte is overwritten. Should the rewrite
// fail midway, the backup is written back.
bool OutputFile::rewrite()
{
    std::uintmax_t total = 0;
    for (const std::string& piece : pending_)
        total += piece.size();
    if (total > static_cast<std::uintmax_t>(std::numeric_limits<off_t>::max()))
        return fail(EFBIG);
    const auto size = static_cast<off_t>(total);

    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uintmax_t>(size) > limit.rlim_cur)
        return fail(EFBIG);

    // Taken before the old bytes are read and let go after the backup is
    // removed or written back: a rewrite running beside this one would
    // otherwise back up and overwrite a file half of each.
    ExclusiveLock lock;
    if (!lock.take(fd_))
        return fail(errno);
    struct stat old {};
    if (::fstat(fd_, &old) != 0)
        return fail(errno);
    Backup backup;
    if (old.st_size > 0) {
        const int reader = readerOf(fd_, target_);
        const bool made = reader >= 0 && backup.make(reader, folderOf(target_), baseOf(target_));
        const int error = errno;
        if (reader >= 0)
            ::close(reader);
        if (!made)
            return fail(error);
    }
    // KEEP_SIZE: a failed reservation leaves the file's length and bytes alone.
    // A file system that cannot reserve still has the backup to fall back on.
    if (size > 0 && ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP) {
        const int error = errno;
        backup.remove();
        return fail(error);
    }
    if (stepForTesting != nullptr)
        stepForTesting(Step::BackedUp);

    if (!overwrite(size)) {
        // Torn: the old bytes go back, and the backup stays should that fail too.
        if (old.st_size == 0 ? ::ftruncate(fd_, 0) == 0 && flushed(fd_) : backup.restore(fd_))
            backup.remove();
        return false;
    }
    if (stepForTesting != nullptr)
        stepForTesting(Step::Overwritten);
    backup.remove();
    return true;
}

bool OutputFile::overwrite(off_t size)
{
    off_t offset = 0;
    for (const std::string& piece : pending_) {
        if (!writeAllAt(fd_, piece.data(), piece.size(), offset))
            return fail(errno);
        if (offset == 0 && stepForTesting != nullptr)
            stepForTesting(Step::Overwriting);
        offset += static_cast<off_t>(piece.size());
    }
    if (::ftruncate(fd_, size) != 0 || !flushed(fd_))
        return fail(errno);
    return true;
}

bool OutputFile::commit()
{
    if (fd_ < 0)
        return fail(error_ != 0 ? error_ : EBADF);
    bool ok = !failed_;
    if (ok && mode_ == Mode::Rewrite) {
        ok = rewrite();
    } else if (ok && mode_ == Mode::Replace) {
        // Writing without privilege has cleared the set-id bits again.
        if (setIdMode_ != 0)
            ::fchmod(fd_, setIdMode_);
        ok = flushed(fd_) || fail(errno); // else a crash after the rename could leave an empty file
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        ok = fail(errno);

    if (mode_ == Mode::Replace) {
        if (ok && ::renameat(folder_, temporary_.c_str(), folder_, baseOf(target_).c_str()) != 0)
            ok = fail(errno);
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
