// Window tests need a real application object and an X server with OpenGL
// (xvfb-run with Mesa's software renderer).
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// The X, D-Bus and GL libraries keep allocations until exit that the leak
// checker would report as ours; the library tests still check for leaks.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing is how CTest discovers the tests: it must work without a display,
    // or discovery aborts every ctest run, the library tests' too.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("The window tests need an X server: run them under xvfb-run.\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    // Qt's file dialogs remember their folders in the user's settings: each
    // test program keeps its own, so that no test starts where another, or
    // the user, left off, and the user's are left alone.
    char settings[] = "/tmp/ovolan-test-settings-XXXXXX";
    if (::mkdtemp(settings) == nullptr) {
        std::perror("The window tests found no folder for their settings");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", settings);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(settings, ignored);
    return result;
}
