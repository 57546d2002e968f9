// Turns an address into the digits a modem dials, from the dialling location.
// Canonical addresses read "+CC (AREA) NUMBER" (the area part may be missing
// or empty); anything else is dialled as written, with separators removed.
#pragma once

#include <cstdint>
#include <string>

#include "LineSettings.h"
#include "LineTypes.h"

namespace sendora::platform {

// None on success, else InvalidAddress.
LineError TranslateAddress(const std::string& address, const DiallingLocation& location, LineTranslateOutput& out);

}  // namespace sendora::platform
