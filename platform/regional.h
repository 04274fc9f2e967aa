#pragma once
// The current date and time in the user's regional formats (LC_TIME).

#include <string>

namespace platform {

// Today's date in the locale's short date format (D_FMT), e.g. "12/16/26".
std::string DateToStr();
// The time now in the locale's long time format with seconds (T_FMT), e.g. "04:43:09".
std::string TimeToStr();

}  // namespace platform
