// A picture reader that overflows a signed int, which UBSan reports: for the
// test that a report of a program that a test runs fails that test.
#include <climits>

int main(int argc, char**)
{
    volatile int most = INT_MAX;
    return most + argc > 0 ? 0 : 1;
}
