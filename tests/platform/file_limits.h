#pragma once
// What only a system can do to the text-file contract (text_file_contract_test.cpp): each
// backend's test program gives it in a file of its own.

#include <string>

// Opens `path` for reading once the process may open no more files, and returns the code
// that the refused opening left. Every file is open-able again afterwards.
int CodeOfAnOpeningBeyondTheLimit(const std::string& path);
