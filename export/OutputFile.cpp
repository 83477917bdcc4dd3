#include "export/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// O_EXCL with mode 0666 lets the kernel apply the umask, as for any new file.
int createTemporary(const std::string& target, std::string& name)
{
    std::random_device device;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = folderOf(target) + "/." + baseOf(target) + ".";
        const uint32_t bits = device();
        for (int i = 0; i < 6; ++i)
            candidate += kDigits[(bits >> (5 * i)) % 36];
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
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
    temporary_.clear();
    if (path.empty())
        return false;

    struct stat st {};
    bool inPlace = false;
    bool copyMode = false;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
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
        if (!inPlace) {
            if (!S_ISREG(st.st_mode) || st.st_nlink > 1)
                inPlace = true;
            else
                copyMode = true;
        }
    }

    if (copyMode) {
        // A replacement must not get round a file that may not be written.
        const int probe = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0)
            return false;
        ::close(probe);
    }
    if (!inPlace) {
        fd_ = createTemporary(target_, temporary_);
        if (fd_ >= 0 && copyMode) {
            // Keep the replaced file's permissions and, where allowed, its owner.
            ::fchmod(fd_, st.st_mode & 07777);
            if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
                ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
                // Only the owner changes then, as when anyone else saves a copy.
            }
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        target_ = path;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    return fd_ >= 0;
}

bool OutputFile::write(const char* data, std::size_t size)
{
    if (fd_ < 0 || failed_)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failed_ = true;
            return false;
        }
        if (n == 0) {
            failed_ = true;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::commit()
{
    if (fd_ < 0)
        return false;
    const int fd = fd_;
    fd_ = -1;
    bool ok = !failed_;
    if (::close(fd) != 0)
        ok = false;
    if (temporary_.empty())
        return ok;
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temporary_.c_str());
    temporary_.clear();
    return ok;
}

void OutputFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}
