#pragma once

// In a build under the sanitizers, a report of AddressSanitizer,
// LeakSanitizer or UBSan from any process a test starts fails that test:
// the test's own process; the children that share its code, as the keeper
// and the reader's child do, or a forked child; and the programs it runs
// (the window's probe, the picture reader, ovolan). Reports of programs go
// to files in a folder of this test program's, named in the sanitizers'
// options it leaves in the environment. A child that shares this program's
// code prints its report on the test's standard error, and leaves a note in
// the folder as it dies. After each test, what is in the folder fails it.
//
// Linked into every test program that runs under the sanitizers.

#include <string>
#include <vector>

namespace sanitizerreports {

// Whether this build has sanitizers that report.
bool active();

// The reports made since the last look, taken away so that they fail no
// test: for a test that provokes one on purpose and checks for it.
std::vector<std::string> taken();

} // namespace sanitizerreports
