/*
 * Registers the QApplication test environment during static initialisation, before the tests run.
 */
#include <QApplication>

#include "tests/support/OffscreenApp.h"

namespace {
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new kvtest::OffscreenAppEnvironment<QApplication>("gdi_tests"));
}  // namespace
