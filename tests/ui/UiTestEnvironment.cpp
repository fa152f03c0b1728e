// The UI, installer and program-option suites run offscreen unless the caller's
// environment names a platform.
#include "tests/support/QtTestEnvironment.h"

namespace {

const testing::Environment* const Registered = testing::AddGlobalTestEnvironment(
    new testsupport::TQtTestEnvironment("ui_tests", testsupport::TQtTestEnvironment::OffscreenByDefault));

}  // namespace
