// A library that prints as it is loaded, on standard output and on
// standard error, as some preloaded libraries of users' sessions do.
#include <unistd.h>

namespace {

[[gnu::constructor]] void printAtStart()
{
    static constexpr char kLine[] = "a preloaded library says hello\n";
    (void)!::write(STDOUT_FILENO, kLine, sizeof kLine - 1);
    (void)!::write(STDERR_FILENO, kLine, sizeof kLine - 1);
}

} // namespace
