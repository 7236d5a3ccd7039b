#pragma once
// Test surroundings of a transfer: a case folder of its own, a fixed clock,
// the built language texts, and message boxes answered from a script while
// every shown box is recorded (with the progress state it was shown in).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "config/ConfigManager.h"
#include "device/Progress.h"
#include "device/TransferCancel.h"
#include "device/TransferUi.h"
#include "platform/CString.h"
#include "platform/DateTime.h"
#include "platform/MessageBox.h"

namespace kvtest {

struct ShownBox {
    CString text;
    UINT type = 0;
    int state = 0;  // g_progressState while the box was open
};

class TransferEnv {
public:
    // answerBoxes false: message boxes are left to whoever answers them
    // (the GUI tests' modal driver).
    explicit TransferEnv(bool answerBoxes = true);
    ~TransferEnv();

    // Answers for the next boxes in order; a box beyond the script gets its
    // default button (OK, or Cancel for a question).
    void Answer(std::initializer_list<int> answers);
    std::vector<ShownBox> Shown() const;
    // Texts of the shown boxes that start with the language text.
    int CountShown(const char16_t* section, const char16_t* key) const;

    const std::filesystem::path& CaseFolder() const { return m_folder; }
    // The case files now in the case folder, by name.
    std::vector<std::string> CaseFiles() const;
    CString CasePath(const std::string& name) const;

    std::unique_ptr<CConfigManager> config;
    // Called for every box before it is answered (on the showing thread).
    std::function<void(const ShownBox&)> onShow;

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<ShownBox> m_shown;
    std::filesystem::path m_folder;
    kv::MessageBoxHandler m_previous;
    bool m_answerBoxes = true;
    CConfigManager* m_previousConfig = nullptr;
};

// The worked example's time: 7 March 2026, 14:05.
constexpr int kYear = 2026, kMonth = 3, kDay = 7, kHour = 14, kMinute = 5;

// Reads one key of an INI file.
CString IniValue(const CString& file, const char16_t* section, const char16_t* key);

}  // namespace kvtest
