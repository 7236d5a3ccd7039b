/*
 * Checks that extra COM ports and the Bluetooth passkey are taken from QelConfig.ini in the
 * application folder. The fixture points the global g_pConfig at its own CConfigManager over a
 * temporary folder, so the serial and Bluetooth code read what a test writes there. Each test
 * first runs without the file, then writes it and looks again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/ConfigManager.h"
#include "device/BluetoothLink.h"
#include "device/SerialPort.h"
#include "platform/bt/fakes/FakeBtStack.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/fakes/PtyPeer.h"
#include "tests/support/KvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A settings object whose application folder holds the given QelConfig.ini.
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = kvtest::MakeTempDir("kv-linkcfg");
        ASSERT_FALSE(folder.empty());
        fs::create_directories(folder / "nosys" / "class" / "tty");
        // The empty class/tty folder keeps the machine's own ports out of the enumeration, which
        // expects exactly one entry.
        kv::serial::SetSysfsRoot((folder / "nosys").string());
        config.m_strAppDir = CString::FromUtf8(folder.string());
        previous = g_pConfig;
        g_pConfig = &config;
    }
    void TearDown() override {
        g_pConfig = previous;
        // The port list and the sysfs root outlive the fixture, so both are put back for the tests
        // that follow.
        kv::serial::SetConfiguredComPorts("");
        kv::serial::SetSysfsRoot("");
        fs::remove_all(folder);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read, and each call replaces the whole file.
    void WriteConfig(const std::string& text) { std::ofstream(folder / "QelConfig.ini") << text; }

    fs::path folder;
    CConfigManager config;
    CConfigManager* previous = nullptr;
};

DCB Line4800() {
    DCB d;
    d.BaudRate = 4800;
    return d;
}

}  // namespace

TEST_F(SettingsFolder, ExtraComPortsComeFromTheSettingsFile) {
    kv::serial::fake::PtyPeer peer;
    CSerialPort port;
    port.SetPortName(u"\\\\.\\COM9");
    EXPECT_EQ(port.Open(Line4800()), -1);  // no settings file yet: COM9 is nothing
    EXPECT_FALSE(fs::exists(folder / "QelConfig.ini"));  // and none was made

    WriteConfig("[custom]\r\nCOM=-1\r\nExtraComPorts=" + peer.ComSpec(9) + "\r\n");
    EXPECT_NE(port.Open(Line4800()), -1);
    port.Close();
    SerialPortInfoArray ports;
    EnumSerialPorts(ports, 1);
    ASSERT_EQ(ports.GetSize(), 1);
    EXPECT_EQ(ports[0].strPortName, u"COM9");
}

TEST_F(SettingsFolder, PasskeyComesFromTheSettingsFile) {
    kv::bt::fake::FakeBtStack stack;
    {
        CBluetoothLink link(&stack);
        EXPECT_EQ(link.GetPasskey(), u"3185");  // no file: the default
    }
    WriteConfig("[custom]\r\nBluetoothPasskey=2468\r\n");
    CBluetoothLink link(&stack);
    EXPECT_EQ(link.GetPasskey(), u"2468");
    // An empty value counts as no value and gives the default.
    WriteConfig("[custom]\r\nBluetoothPasskey=\r\n");
    CBluetoothLink blank(&stack);
    EXPECT_EQ(blank.GetPasskey(), u"3185");
}
