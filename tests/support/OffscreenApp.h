#pragma once
// Fonts and painting need a Qt application object; the tests run headless.
// A test binary registers one of these once, with the application class its
// code needs (QGuiApplication, or QApplication for widgets).
#include <gtest/gtest.h>

#include <QCoreApplication>

namespace kvtest {

template <class App>
class OffscreenAppEnvironment : public ::testing::Environment {
public:
    explicit OffscreenAppEnvironment(const char* binaryName) : m_name(binaryName) {}
    void SetUp() override {
        if (QCoreApplication::instance()) return;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(m_name), nullptr};
        m_app = new App(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    const char* m_name;
    App* m_app = nullptr;
};

}  // namespace kvtest
