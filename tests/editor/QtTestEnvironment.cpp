// The editor's suites run offscreen whatever platform the caller's environment names.
#include "tests/support/QtTestEnvironment.h"

namespace {

const testing::Environment* const Registered = testing::AddGlobalTestEnvironment(
    new testsupport::TQtTestEnvironment("editor_tests", testsupport::TQtTestEnvironment::ForceOffscreen));

}  // namespace
