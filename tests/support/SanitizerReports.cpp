#include "tests/support/SanitizerReports.h"

#include <gtest/gtest.h>

#if defined(OVOLAN_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sanitizerreports {

namespace {

namespace fs = std::filesystem;

#if defined(OVOLAN_SANITIZED)
constexpr bool kActive = true;
#else
constexpr bool kActive = false;
#endif

std::string gFolder;            // empty: reports are not looked for
pid_t gOwner = 0;               // the test program's own process
char gNotePrefix[PATH_MAX] = {}; // "<folder>/died.", for a dying process

// The sanitizers' last call in a process that dies of a report. It may be
// a child that shares this program's memory and finds its locks held:
// system calls alone.
[[maybe_unused]] void noteDeath()
{
    char path[PATH_MAX + 24];
    std::size_t at = 0;
    for (const char* c = gNotePrefix; *c != '\0' && at < PATH_MAX; ++c)
        path[at++] = *c;
    char digits[24];
    int count = 0;
    for (long pid = ::getpid(); pid > 0 && count < 20; pid /= 10)
        digits[count++] = static_cast<char>('0' + pid % 10);
    while (count > 0)
        path[at++] = digits[--count];
    path[at] = '\0';
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    static constexpr char kNote[] =
        "a process of the test program's own code died of a sanitizer's report, printed on the test's standard error\n";
    (void)!::write(fd, kNote, sizeof kNote - 1);
    ::close(fd);
}

void failFor(const std::vector<std::string>& reports)
{
    for (const std::string& report : reports)
        ADD_FAILURE() << "A sanitizer reported in a process that this test started, " << report;
}

// Looks after each test, and once more when all have run for a report that
// came after the last test ended.
class Listener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { failFor(taken()); }
    void OnTestIterationEnd(const ::testing::UnitTest&, int) override { failFor(taken()); }
};

// As the program starts, before any thread or child: the folder, open to
// every user (the tests run probes as other users), the options that send
// the reports of programs there, the note of a dying child, the listener.
const struct Setup {
    Setup()
    {
        if (!kActive)
            return;
        char folder[] = "/tmp/ovolan-sanitizer-reports-XXXXXX";
        if (::mkdtemp(folder) == nullptr || ::chmod(folder, 01777) != 0) {
            std::perror("sanitizer reports: no folder for them");
            std::exit(1);
        }
        gFolder = folder;
        gOwner = ::getpid();
        std::snprintf(gNotePrefix, sizeof gNotePrefix, "%s/died.", folder);
        // This process has read its options already; what it starts has not.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            const char* had = std::getenv(name);
            const std::string options = (had != nullptr && *had != '\0' ? std::string(had) + ":" : std::string()) +
                                        "log_path=" + gFolder + "/report";
            ::setenv(name, options.c_str(), 1);
        }
#if defined(OVOLAN_SANITIZED)
        __sanitizer_set_death_callback(noteDeath);
#endif
        ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    }
    ~Setup()
    {
        std::error_code error;
        if (!gFolder.empty() && ::getpid() == gOwner)
            fs::remove_all(gFolder, error);
    }
} setup;

} // namespace

bool active()
{
    return kActive;
}

// Every report in the folder, with the name of its file, which holds the
// pid; each file removed once read.
std::vector<std::string> taken()
{
    std::vector<std::string> reports;
    if (gFolder.empty())
        return reports;
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(gFolder, error), end; !error && it != end; it.increment(error))
        files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // "died.<pid>" or "report.<pid>"
        const std::string name = file.filename().string();
        const std::string pid = name.substr(name.find('.') + 1);
        std::ifstream in(file, std::ios::binary);
        reports.push_back("process " + pid + ": " + std::string(std::istreambuf_iterator<char>(in), {}));
        fs::remove(file, error);
    }
    return reports;
}

} // namespace sanitizerreports
