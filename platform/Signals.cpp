/*
 * Sets how the whole process treats SIGXFSZ, through one sigaction call that covers every thread.
 */
#include "platform/Signals.h"

#include <csignal>

namespace kelvra {

namespace platform {

void ignoreFileSizeSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace platform

} // namespace kelvra
