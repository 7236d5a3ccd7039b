/*
 * Checks message boxes that are answered without a user: a script object queues answers,
 * MessageBoxW and AfxMessageBox draw on them, and the script then reports what did not match. With
 * no script alive, a box gets its default button and is noted in a list that outlives the call.
 * The handler, that list and the application name are shared state, so tests clear or restore what
 * they touch. The last test does the same for debug output, which a capture object diverts for as
 * long as it lives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/fakes/MessageBoxScript.h"
#include "platform/Debug.h"
#include "platform/fakes/DebugCapture.h"
#include "platform/MessageBox.h"

namespace {

TEST(MessageBox, ButtonsAndDefaults) {
    struct Case {
        UINT flags;
        int defaultResult;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
    };
    // The flags are streamed so that a failure names its row of the table.
    for (const auto& c : cases) EXPECT_EQ(kv::MessageBoxDefaultResult(c.flags), c.defaultResult) << c.flags;
    // Each pair is two names for one value, so a handler cannot tell which name the caller wrote.
    EXPECT_EQ(MB_ICONERROR, MB_ICONSTOP);
    EXPECT_EQ(MB_ICONWARNING, MB_ICONEXCLAMATION);
    EXPECT_EQ(MB_ICONINFORMATION, MB_ICONASTERISK);
}

TEST(MessageBox, ScriptAnswersInOrderAndRecords) {
    // AfxMessageBox takes no caption; the name set here is what the third recorded call must show.
    kv::SetAppName(u"Korveld");
    kv::MessageBoxScript script;
    // Entries are used up in order. A text need only occur within the box's text, so "try again"
    // fits "Please try again", and an entry without a text takes whatever box comes next.
    script.Expect(IDRETRY, u"try again").Expect(IDCANCEL).Expect(IDNO, u"Delete");
    EXPECT_EQ(MessageBoxW(nullptr, u"Please try again", u"Korveld", MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
    EXPECT_EQ(MessageBoxW(nullptr, u"Please try again", u"Korveld", MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(AfxMessageBox(u"Delete the case?", MB_YESNO), IDNO);
    EXPECT_EQ(script.Problems(), u"");
    EXPECT_EQ(script.Remaining(), 0u);
    auto calls = script.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].text, u"Delete the case?");
    EXPECT_EQ(calls[2].caption, u"Korveld");
    EXPECT_EQ(calls[2].flags, MB_YESNO);
    EXPECT_EQ(calls[0].flags, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
}

TEST(MessageBox, BoxesOutsideTheScriptAreCaught) {
    kv::MessageBoxScript script;
    script.Expect(IDOK, u"saved").Expect(IDYES).Expect(IDOK, u"never shown");
    // Wrong text: default button, recorded.
    EXPECT_EQ(MessageBoxW(nullptr, u"could not save", u"Korveld", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // An answer the box has no button for.
    EXPECT_EQ(MessageBoxW(nullptr, u"Continue?", u"Korveld", MB_OKCANCEL), IDOK);
    // Both boxes used up their entries although neither matched: "could not save" met the entry
    // for "saved", and "Continue?" met IDYES, which MB_OKCANCEL does not offer. Of three entries
    // one is left, as Remaining shows below.
    ASSERT_EQ(script.Unexpected().size(), 2u);
    EXPECT_EQ(script.Unexpected()[0].text, u"could not save");
    CString problems = script.Problems();
    // Find gives -1 for text that is absent, so 0 or more means the report names the mismatch as
    // well as the entry not reached yet.
    EXPECT_GE(problems.Find(u"saved"), 0);
    EXPECT_GE(problems.Find(u"never shown"), 0);
    EXPECT_EQ(script.Remaining(), 1u);

    // Nested scripts: the newest answers, the older one comes back after it.
    {
        kv::MessageBoxScript inner;
        inner.Expect(IDNO);
        EXPECT_EQ(MessageBoxW(nullptr, u"inner", u"x", MB_YESNO), IDNO);
        EXPECT_EQ(inner.Problems(), u"");
    }
    // The outer script is now at its third entry. IDOK is both the queued answer and the box's
    // default, so the result hides the mismatch and the check of Problems has to show it.
    EXPECT_EQ(MessageBoxW(nullptr, u"something else", u"x", MB_OK), IDOK);
    // The inner script's box is not counted here: two boxes before it and one after make three.
    EXPECT_EQ(script.Calls().size(), 3u);
    EXPECT_GE(script.Problems().Find(u"expected a box saying \"never shown\""), 0);
}

TEST(MessageBox, WithoutAScriptEveryBoxIsUnexpected) {
    // Stray boxes from earlier tests may still be in the list, and the count below must be exact.
    kv::ClearUnscriptedMessageBoxes();
    EXPECT_EQ(MessageBoxW(nullptr, u"stray", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
    auto stray = kv::UnscriptedMessageBoxes();
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_EQ(stray[0].text, u"stray");
    // A null caption is recorded as "Error".
    EXPECT_EQ(stray[0].caption, u"Error");
    kv::ClearUnscriptedMessageBoxes();
}

TEST(MessageBox, ScriptAnswersAWorkerThread) {
    kv::MessageBoxScript script;
    // Two retries and a cancel make three boxes, but the loop body runs for the retries alone,
    // hence rounds is 2.
    script.Expect(IDRETRY, u"device").Expect(IDRETRY, u"device").Expect(IDCANCEL, u"device");
    int rounds = 0;
    std::thread worker([&] {
        // A transfer's retry loop asks from its own thread until told to stop.
        while (MessageBoxW(nullptr, u"No device answered", u"Korveld", MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY)
            ++rounds;
    });
    ASSERT_TRUE(script.WaitForCalls(3, 10000));
    worker.join();
    // The worker has been joined, so the plain int can be read without a lock.
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(script.Problems(), u"");
    // The loop ended with the third box, so this wait runs out and reports false.
    EXPECT_FALSE(script.WaitForCalls(4, 10));
}

TEST(MessageBox, AReplacedHandlerSeesTheCall) {
    kv::MessageBoxCall seen;
    kv::SetAppName(u"Korveld Test");
    // The lambda refers to a local of this test, so the previous handler must be back before the
    // test ends.
    auto previous = kv::SetMessageBoxHandler([&](const kv::MessageBoxCall& c) {
        seen = c;
        return IDYES;
    });
    int owner = 0;
    EXPECT_EQ(MessageBoxW(&owner, u"Q", u"C", MB_YESNO), IDYES);
    EXPECT_EQ(seen.owner, &owner);
    EXPECT_EQ(AfxMessageBox(u"A", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(seen.caption, u"Korveld Test");
    EXPECT_EQ(seen.flags, MB_YESNO | MB_ICONQUESTION);
    kv::SetMessageBoxHandler(previous);
    kv::SetAppName(u"Korveld");
    kv::MessageBoxScript script;
    script.Expect(IDOK);
    EXPECT_EQ(AfxMessageBox(u"back to headless"), IDOK);
    EXPECT_EQ(script.Problems(), u"");
}

TEST(DebugOutput, GoesToTheInstalledOutputOrNowhere) {
    std::vector<CString> lines;
    {
        kv::DebugCapture capture;
        OutputDebugStringW(u"IDS_SYS_ERROR");
        OutputDebugStringW(u"系统错误");
        OutputDebugStringW(nullptr);
        // Taken out before the closing brace ends the capture.
        lines = capture.Lines();
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], u"系统错误");
    EXPECT_EQ(lines[2], u"");

    // Without one (the capture put the default back): silent unless asked for, then stderr.
    ::unsetenv("KORVELD_DEBUG_OUTPUT");
    testing::internal::CaptureStderr();
    OutputDebugStringW(u"quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ::setenv("KORVELD_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugStringW(u"loud");
    // The newline is added on the way to stderr; the caller passed none.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\n");
    ::setenv("KORVELD_DEBUG_OUTPUT", "", 1);
    testing::internal::CaptureStderr();
    OutputDebugStringW(u"empty means off");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ::unsetenv("KORVELD_DEBUG_OUTPUT");
}

}  // namespace
