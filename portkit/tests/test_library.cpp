#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "portkit/HID.h"

// portkit is its own shared library in the application folder, and what the
// program uses of it is exported.
TEST(PortkitLibrary, IsASharedLibraryInTheApplicationFolderExportingItsInterface) {
    CHID hid;  // makes sure the library is in use by this program
    const std::string path = std::string(KORVELD_TEST_APP_DIR) + "/libportkit.so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << "libportkit.so is not the library this program loaded: " << path;
    EXPECT_NE(dlsym(lib, "_Z20EnumaterAllHidDeviceR12CStringArray"), nullptr);
    EXPECT_NE(dlsym(lib, "_ZN4CHIDC1Ev"), nullptr);
    EXPECT_NE(dlsym(lib, "_ZN4CHID16SelectDeviceOpenEitt7CStringS0_"), nullptr);
    dlclose(lib);
}
