/*
 * Takes over the program's message box handler while a MessageSpy lives, so the code under test
 * gets a fixed answer and each text and caption is kept; the destructor restores the handler it
 * found.
 */
#pragma once
// Answers the message boxes a test provokes and keeps their texts.
#include <vector>

#include "platform/MessageBox.h"

class MessageSpy {
public:
    explicit MessageSpy(int answer = 1) : m_answer(answer) {
        m_previous = kv::SetMessageBoxHandler([this](const kv::MessageBoxCall& call) {
            m_texts.push_back(call.text);
            m_captions.push_back(call.caption);
            return m_answer;
        });
    }
    ~MessageSpy() { kv::SetMessageBoxHandler(m_previous); }
    // The installed lambda holds this object's address, so copying is ruled out.
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;

    const std::vector<CString>& Texts() const { return m_texts; }
    const std::vector<CString>& Captions() const { return m_captions; }
    void Clear() { m_texts.clear(); }

private:
    int m_answer;
    std::vector<CString> m_texts;
    std::vector<CString> m_captions;
    kv::MessageBoxHandler m_previous;
};
