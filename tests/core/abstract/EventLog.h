#pragma once

#include "support/EventLog.h"

namespace core::test {

using testsupport::EventLog;

} // namespace core::test
