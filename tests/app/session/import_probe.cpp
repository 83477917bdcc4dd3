// The window's reading of a picture, alone in a program built without the
// sanitizers, so that it runs under what a user's session sets: limits of
// address space, processor time, processes and stack, a preloaded allocator
// or a stand-in for an older kernel, a folder of any name, signals ignored.
// It finds the reader beside itself, as the window does.
//
//     ovolan-import-probe [--reader=PATH] [--time=MS] [--times=N] [--threads=N]
//                         [--processes-left=N] [--subreaper] [--picture-at=FD]
//                         [--facts=FILE] <picture> <reduced.png>
//
// --times reads the picture N times; --threads starts N threads that each
// allocate and wait until the end; --processes-left holds the user to N
// more processes or threads than it has; --subreaper makes the probe the
// parent of every orphan among its descendants, as an init or a service
// manager is; --picture-at leaves FD the lowest free descriptor, so that
// the window opens the picture there; --facts notes the process's
// descriptors, children and address space, and that after the first
// reading. Prints the reason when the picture is not had, and writes the
// reduced picture when it is; exits 0 then, 1 otherwise.
#include "app/PictureImport.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

long long descriptors()
{
    std::error_code error;
    long long count = 0;
    for (fs::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error))
        ++count;
    return error ? -1 : count;
}

// The value after `key` in /proc/<pid>/status, or -1.
long long statusField(const std::string& pid, const std::string& key)
{
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + key.size());
    }
    return -1;
}

// The threads of every process of this user, as the limit of processes counts them.
long long usersThreads()
{
    long long count = 0;
    const auto uid = static_cast<long long>(::getuid());
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (statusField(pid, "Uid:") == uid)
            count += std::max(0LL, statusField(pid, "Threads:"));
    }
    return count;
}

bool childLeft()
{
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT | __WALL) == 0 || errno != ECHILD;
}

// Threads that each allocate, as Qt's and the GL's do, and wait for the end.
class Allocating {
public:
    explicit Allocating(int count)
    {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] {
                std::vector<std::unique_ptr<char[]>> blocks;
                for (int b = 0; b < 64; ++b) {
                    blocks.emplace_back(new char[1024]);
                    blocks.back()[0] = 1;
                }
                std::unique_lock lock(mutex_);
                ++started_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return done_; });
            });
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ == count; });
    }
    ~Allocating()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    bool done_ = false;
    std::vector<std::thread> threads_;
};

// Every descriptor from 3 below `fd` open, `fd` itself free (closed, where
// the probe inherited it), and `facts` moved above it.
bool leaveFree(int fd, std::FILE*& facts)
{
    const int moved = ::fcntl(::fileno(facts), F_DUPFD_CLOEXEC, fd + 1);
    if (moved < 0)
        return false;
    std::fclose(facts);
    facts = ::fdopen(moved, "w");
    for (int below = 3; below < fd; ++below) {
        if (::fcntl(below, F_GETFD) == -1 && ::open("/dev/null", O_RDONLY | O_CLOEXEC) != below)
            return false;
    }
    ::close(fd);
    return facts != nullptr;
}

const char* option(const char* arg, const char* name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(arg, name, length) == 0 ? arg + length : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    pictureimport::ReadingLimits limits;
    int times = 1;
    int threads = 0;
    long long processesLeft = -1;
    int pictureAt = -1;
    bool subreaper = false;
    std::string factsFile;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (const char* v = option(argv[i], "--reader="))
            limits.reader = QByteArray(v);
        else if (const char* v = option(argv[i], "--time="))
            limits.time = std::chrono::milliseconds(std::atoll(v));
        else if (const char* v = option(argv[i], "--times="))
            times = std::atoi(v);
        else if (const char* v = option(argv[i], "--threads="))
            threads = std::atoi(v);
        else if (const char* v = option(argv[i], "--processes-left="))
            processesLeft = std::atoll(v);
        else if (const char* v = option(argv[i], "--picture-at="))
            pictureAt = std::atoi(v);
        else if (std::strcmp(argv[i], "--subreaper") == 0)
            subreaper = true;
        else if (const char* v = option(argv[i], "--facts="))
            factsFile = v;
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 2 || times < 1) {
        std::fputs("usage: ovolan-import-probe [--reader=PATH] [--time=MS] [--times=N] [--threads=N] "
                   "[--processes-left=N] [--subreaper] [--picture-at=FD] [--facts=FILE] <picture> <reduced.png>\n",
                   stderr);
        return 2;
    }
    if (subreaper && ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("prctl");
        return 2;
    }
    const Allocating allocating(threads);
    std::FILE* facts = std::fopen(factsFile.empty() ? "/dev/null" : factsFile.c_str(), "we");
    if (facts == nullptr || (pictureAt >= 0 && !leaveFree(pictureAt, facts))) {
        std::perror("facts");
        return 2;
    }
    const auto note = [&](const char* name, long long value) { std::fprintf(facts, "%s %lld\n", name, value); };
    note("descriptors-before", descriptors());
    note("address-space-at-rest", statusField("self", "VmSize:") * 1024);
    if (processesLeft >= 0) {
        const rlim_t allowed = static_cast<rlim_t>(usersThreads() + processesLeft);
        const rlimit processes{allowed, allowed};
        if (::setrlimit(RLIMIT_NPROC, &processes) != 0) {
            std::perror("setrlimit");
            return 2;
        }
    }
    pictureimport::Picture picture;
    for (int i = 0; i < times; ++i) {
        picture = pictureimport::reducedPicture(QFile::decodeName(files[0]), limits);
        if (i == 0)
            note("address-space-after-one", statusField("self", "VmSize:") * 1024);
    }
    note("descriptors-after", descriptors());
    note("address-space-after", statusField("self", "VmSize:") * 1024);
    note("child-left", childLeft());
    std::fclose(facts);
    if (picture.image.isNull()) {
        std::fputs(picture.reason.toUtf8().constData(), stdout);
        return 1;
    }
    return picture.image.save(QFile::decodeName(files[1]), "png") ? 0 : 1;
}
