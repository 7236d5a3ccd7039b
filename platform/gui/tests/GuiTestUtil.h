#pragma once
// Helpers shared by the GUI layer's tests.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/CString.h"
#include "platform/gui/ModalDriver.h"
#include "tests/support/KvTestSupport.h"

namespace kvtest {
inline kv::ModalDriver::Failure GTestFailure() {
    return [](const std::string& m) { ADD_FAILURE() << m; };
}
}  // namespace kvtest
