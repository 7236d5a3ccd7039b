#include <QGuiApplication>

#include "tests/support/OffscreenApp.h"

namespace {
const auto* const kEnv =
    ::testing::AddGlobalTestEnvironment(new kvtest::OffscreenAppEnvironment<QGuiApplication>("sheetengine_tests"));
}  // namespace
