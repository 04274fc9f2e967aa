#pragma once
// What only a system can do to the text-file contract (text_file_contract_test.cpp): each
// backend's test program gives it in a file of its own.

#include <memory>
#include <string>

// Opens `path` for reading once the process may open no more files, and returns the code
// that the refused opening left. Every file is open-able again afterwards.
int CodeOfAnOpeningBeyondTheLimit(const std::string& path);

// A disk of 64 KiB of its own while it lives. Folder() is empty where the machine gives none:
// mounting one needs root.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    std::string Folder() const;

private:
    struct Mount;
    std::unique_ptr<Mount> mount_;
};

// The code that a write leaves on a disk full to the last byte: the system's own.
extern const int kFullDiskWriteCode;
