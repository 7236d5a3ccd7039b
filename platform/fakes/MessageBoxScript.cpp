/*
 * Keeps the live scripts in a linked chain whose head answers each box, behind one handler that
 * stays installed while the chain is not empty. A box goes from that handler to the head's Answer,
 * which logs it, takes the next expectation and returns the scripted button or the box's default.
 * The chain has its own mutex and each script another; the handler takes the chain's first, then
 * the script's. An expectation must be queued before its box appears.
 */
#include "platform/fakes/MessageBoxScript.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

std::mutex g_chainMutex;  // the chain of scripts, newest first
kv::MessageBoxScript* g_script = nullptr;

void Complain(const char* why, const kv::MessageBoxCall& call) {
    std::fprintf(stderr, "UNEXPECTED MESSAGE BOX (%s): [%s] %s (flags 0x%X)\n", why, call.caption.ToUtf8().c_str(),
                 call.text.ToUtf8().c_str(), call.flags);
    std::fflush(stderr);
}

int AnswerByActiveScript(const kv::MessageBoxCall& call) {
    // Answered under the chain's lock, so a script cannot go away meanwhile.
    std::lock_guard<std::mutex> lock(g_chainMutex);
    if (!g_script) return kv::MessageBoxDefaultResult(call.flags);
    return g_script->Answer(call);
}

}  // namespace

namespace kv {

MessageBoxScript::MessageBoxScript() {
    std::lock_guard<std::mutex> lock(g_chainMutex);
    m_previous = g_script;
    g_script = this;
    // Only the first script installs the handler, since it looks up the head on each call; nested
    // scripts just change the head.
    if (!m_previous) SetHeadlessMessageBoxHandler(AnswerByActiveScript);
}

MessageBoxScript::~MessageBoxScript() {
    std::lock_guard<std::mutex> lock(g_chainMutex);
    if (g_script == this) {
        g_script = m_previous;
    } else {
        // Destroyed out of order: unlink from the chain wherever it is.
        for (MessageBoxScript* s = g_script; s; s = s->m_previous)
            if (s->m_previous == this) { s->m_previous = m_previous; break; }
    }
    if (!g_script) SetHeadlessMessageBoxHandler({});
}

MessageBoxScript& MessageBoxScript::Expect(int answer, const CString& textContains) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_expected.push_back({answer, textContains});
    return *this;
}

int MessageBoxScript::Answer(const MessageBoxCall& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Logged and signalled before the checks, so WaitForCalls also counts boxes that broke the
    // script.
    m_calls.push_back(call);
    m_cv.notify_all();
    int fallback = MessageBoxDefaultResult(call.flags);
    if (m_expected.empty()) {
        m_unexpected.push_back(call);
        m_problems.push_back(u"a box beyond the script: " + call.text);
        Complain("beyond the script", call);
        return fallback;
    }
    Expectation e = m_expected.front();
    // Taken off the queue even if the box turns out wrong, so one mismatch uses up one
    // expectation.
    m_expected.pop_front();
    if (!e.textContains.IsEmpty() && call.text.Find(e.textContains) < 0) {
        m_unexpected.push_back(call);
        m_problems.push_back(u"expected a box saying \"" + e.textContains + u"\", got: " + call.text);
        Complain("other text", call);
        return fallback;
    }
    std::vector<int> buttons = MessageBoxButtons(call.flags);
    if (std::find(buttons.begin(), buttons.end(), e.answer) == buttons.end()) {
        m_unexpected.push_back(call);
        CString msg;
        msg.Format(u"answer %d is no button of the box (flags 0x%X): ", e.answer, call.flags);
        m_problems.push_back(msg + call.text);
        Complain("answer not among its buttons", call);
        return fallback;
    }
    return e.answer;
}

std::vector<MessageBoxCall> MessageBoxScript::Calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<MessageBoxCall> MessageBoxScript::Unexpected() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unexpected;
}

std::size_t MessageBoxScript::Remaining() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_expected.size();
}

CString MessageBoxScript::Problems() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    CString out;
    for (const auto& p : m_problems) out += p + u"\n";
    // Expectations still queued count as problems, so read this after the last box was shown.
    for (const auto& e : m_expected) out += u"expected box not shown: \"" + e.textContains + u"\"\n";
    return out;
}

bool MessageBoxScript::WaitForCalls(std::size_t n, int timeoutMs) const {
    // The condition is checked before waiting, so boxes shown earlier count too.
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_calls.size() >= n; });
}

}  // namespace kv
