#pragma once
// Scripted answers to the message boxes of a test.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/MessageBox.h"

namespace kv {

// The expected boxes of a test, in order. While one exists it is the active
// script of the headless handler (the newest one wins; destroying it restores
// the one before). Each expected box is answered with its given result, which
// must be one of the box's buttons; a box whose text does not contain the
// expected fragment, or one beyond the script, is unexpected.
class MessageBoxScript {
public:
    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    MessageBoxScript& Expect(int answer, const CString& textContains = CString());

    std::vector<MessageBoxCall> Calls() const;       // every box, in order
    std::vector<MessageBoxCall> Unexpected() const;  // boxes that broke the script
    std::size_t Remaining() const;                   // expected boxes not shown yet
    // Empty when every expected box came and none other; otherwise what went wrong.
    CString Problems() const;
    // Waits until at least n boxes were shown; false on timeout.
    bool WaitForCalls(std::size_t n, int timeoutMs) const;

    int Answer(const MessageBoxCall& call);  // used by the headless handler it installs

private:
    struct Expectation {
        int answer;
        CString textContains;
    };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::deque<Expectation> m_expected;
    std::vector<MessageBoxCall> m_calls;
    std::vector<MessageBoxCall> m_unexpected;
    std::vector<CString> m_problems;
    MessageBoxScript* m_previous = nullptr;
};

}  // namespace kv
