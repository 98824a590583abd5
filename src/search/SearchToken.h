#pragma once

#include <atomic>
#include <memory>

// The cancellation flag a background search carries. Whoever starts a search
// makes one (held in a std::shared_ptr, shared with the workers); the search
// asks `cancelled()` at its own checkpoints. The flag only ever goes from false
// to true: a token is never reset, a new search gets a new token.
class SearchToken {
public:
    SearchToken() = default;
    SearchToken(const SearchToken&) = delete;
    SearchToken& operator=(const SearchToken&) = delete;

    static std::shared_ptr<SearchToken> make() { return std::make_shared<SearchToken>(); }

    // Harmless when repeated. What the canceller wrote before is seen by a
    // reader that sees the flag set.
    void cancel() { m_stopped.store(true, std::memory_order_release); }
    bool cancelled() const { return m_stopped.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_stopped{false};
};
