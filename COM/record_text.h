#pragma once
// A block's record bytes as text: each 0x7C ('|') ends a record and becomes CR LF; every
// other byte, 0x00 included, stays as it is.

#include <cstddef>
#include <cstdint>
#include <string>

namespace com {

inline constexpr uint8_t kRecordSeparator = 0x7C;  // '|', the end of one record in a block

std::string RecordText(const uint8_t* recordBytes, size_t count);

}  // namespace com
