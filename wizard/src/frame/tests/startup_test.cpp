#include "frame/startup_steps.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace {

bool blocks_start_signal()
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGUSR1) == 1;
}

// Start-up as far as the wait for "-w", with a thread started before the wait as discovery's is,
// which sends the signal to the process before the wait begins.
[[noreturn]] void wait_after_an_early_signal()
{
    hold_start_signal();
    char program[] = "deskwizard";
    char wait[] = "-w";
    char* words[] = {program, wait, nullptr};
    int count = 2;
    char** arguments = words;
    parse_options(&count, &arguments);
    bool blocked = false;
    std::thread discovery([&blocked] {
        blocked = blocks_start_signal();
        kill(getpid(), SIGUSR1);
    });
    discovery.join();
    wait_for_start_signal();
    _exit(blocked ? 0 : 1);
}

// A signal that another thread took would leave the wait waiting; one that came before the
// handler would end the process.
TEST(StartSignal, OnlyTheWaitTakesItEvenWhenItComesEarly)
{
    EXPECT_EXIT(wait_after_an_early_signal(), testing::ExitedWithCode(0), "");
}

} // namespace
