#include "search/SearchToken.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Eight workers poll one token as a parallel scan does; the main thread
// cancels it while they run. Every worker must see the cancel, and what the
// canceller wrote before cancelling.
TEST(SearchToken, everyPollingThreadSeesTheCancel) {
    const auto token = SearchToken::make();
    int written = 0; // plain data, published by the cancel
    std::atomic<int> started{0};
    std::atomic<int> sawBeforeCancel{0};
    std::vector<int> seen(8, -1);
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([&, i] {
            ++started;
            if (!token->cancelled())
                ++sawBeforeCancel;
            while (!token->cancelled())
                std::this_thread::yield();
            seen[size_t(i)] = written;
        });
    }
    while (started.load() < 8)
        std::this_thread::yield();
    written = 42;
    token->cancel();
    token->cancel(); // harmless
    for (auto& w : workers)
        w.join();
    for (int value : seen)
        EXPECT_EQ(value, 42);
    EXPECT_TRUE(token->cancelled());
}

TEST(SearchToken, aTokenNeverCancelledReadsFalseEverywhere) {
    const auto token = SearchToken::make();
    std::atomic<int> cancelledReads{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([&] {
            for (int n = 0; n < 10000; ++n)
                cancelledReads += token->cancelled() ? 1 : 0;
        });
    }
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(cancelledReads.load(), 0);
    EXPECT_FALSE(token->cancelled());
    // A new search gets a new token: an old cancel does not reach it.
    token->cancel();
    EXPECT_FALSE(SearchToken::make()->cancelled());
}

} // namespace
