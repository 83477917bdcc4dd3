// Built, in a build under the sanitizers, into the programs that run under
// UBSan alone (the picture reader, the tests' probe): UBSan reports what is
// undefined and no more. A crash stays the kernel's signal, as the window
// reads it, not a report and an exit status of UBSan's, and no disposition
// the parent left is changed.
extern "C" const char* __ubsan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:print_stacktrace=1";
}
