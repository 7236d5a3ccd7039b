/*
 * Swaps the global state a transfer works with for test values in the constructor and takes them
 * out again in the destructor. The former configuration and message box handler are put back,
 * while the clock and the language folder provider are set to null. Boxes may be shown on another
 * thread than the test's, so the handler, Answer, Shown and CountShown share the script and the
 * record under one mutex.
 */
#include "TransferTestEnv.h"

#include <unistd.h>

#include <algorithm>

#include "config/IniFile.h"
#include "config/Language.h"
#include "platform/fakes/FixedClock.h"
#include "tests/support/KvTestSupport.h"

namespace kvtest {

namespace {
// Cases get a subfolder of their own, so the Language folder beside it does not turn up in
// CaseFiles.
std::filesystem::path MakeFolder() {
    const auto base = kvtest::MakeTempDir("kv-transfer");
    std::filesystem::create_directories(base / "data");
    return base;
}

// The built English texts, from a copy in the test's own application folder
// (choosing a language writes the setting there).
void LoadLanguage(const std::filesystem::path& appDir) {
    std::filesystem::create_directories(appDir / "Language");
    std::filesystem::copy_file(std::filesystem::path(KORVELD_TEST_APP_DIR) / "Language" / "English.lng",
                               appDir / "Language" / "English.lng",
                               std::filesystem::copy_options::overwrite_existing);
    const CString dir = CString::FromUtf8(appDir.string());
    // Captures the path by value, because the provider is still called after this function has
    // returned.
    SetLanguageAppDirectoryProvider([dir] { return dir; });
    BuildLanguageList(dir + u"/Language");
    g_Language.SetLanguage(u"English");
    // ASSERT needs a function returning void, which a constructor is not. A failure ends only this
    // function, and the constructor carries on.
    ASSERT_TRUE(g_Language.LoadLanguageFile());
    ASSERT_FALSE(g_Language.Translate(u"Case Setting", u"IDS_FILESAVE").IsEmpty());
}
}  // namespace

TransferEnv::TransferEnv(bool answerBoxes) : m_answerBoxes(answerBoxes) {
    m_folder = MakeFolder();
    LoadLanguage(m_folder);
    config = std::make_unique<CConfigManager>();
    config->m_strAppDir = CString::FromUtf8(m_folder.string());
    config->m_strPatientFilePath = CString::FromUtf8((m_folder / "data").string());
    m_previousConfig = g_pConfig;
    g_pConfig = config.get();
    kv::SetClock(std::make_shared<kv::FixedClock>(kYear, kMonth, kDay, kHour, kMinute, 30));
    kvdev::ResetTransferCancel();
    // These globals outlast a test, so an earlier transfer's progress would otherwise show up in
    // this one.
    g_progressState = PROGRESS_NOT_STARTED;
    g_progressPercent = 0;
    g_progressText = CString();
    if (!m_answerBoxes)
        return;
    // The handler holds this object's address, so the environment must outlive every transfer that
    // may still show a box.
    m_previous = kv::SetMessageBoxHandler([this](const kv::MessageBoxCall& call) {
        const ShownBox box{call.text, call.flags, g_progressState.load()};
        // Called before the lock is taken, so the callback may itself call Answer or Shown. An
        // answer it adds to an empty script serves this very box, which is not yet in the record.
        if (onShow)
            onShow(box);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shown.push_back(box);
        if (!m_answers.empty()) {
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        // Unscripted questions are declined so that a test never loops on retry.
        return (call.flags & MB_TYPEMASK) == MB_RETRYCANCEL ? IDCANCEL : kv::MessageBoxDefaultResult(call.flags);
    });
}

TransferEnv::~TransferEnv() {
    if (m_answerBoxes)
        kv::SetMessageBoxHandler(m_previous);
    SetLanguageAppDirectoryProvider(nullptr);
    kv::SetClock(nullptr);
    kvdev::ResetTransferCancel();
    g_pConfig = m_previousConfig;
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_folder, ec);
}

void TransferEnv::Answer(std::initializer_list<int> answers) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

std::vector<ShownBox> TransferEnv::Shown() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
}

int TransferEnv::CountShown(const char16_t* section, const char16_t* key) const {
    const CString text = kvdev::Translate(section, key);
    // An empty text is a prefix of every box and would count them all, so it is reported as a
    // failure.
    EXPECT_FALSE(text.IsEmpty()) << "no language text for " << CString(key).ToUtf8();
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_shown.begin(), m_shown.end(), [&](const ShownBox& b) {
        return b.text.Left(text.GetLength()) == text;
    }));
}

std::vector<std::string> TransferEnv::CaseFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_folder / "data"))
        names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

CString TransferEnv::CasePath(const std::string& name) const {
    return CString::FromUtf8((m_folder / "data" / name).string());
}

CString IniValue(const CString& file, const char16_t* section, const char16_t* key) {
    CIniFile ini(file);
    // The marker makes an absent key differ from one stored with an empty value.
    return ini.GetString(section, key, u"<missing>");
}

}  // namespace kvtest
