#include "app/cli/durable_file.h"

namespace cli {

bool SyncFolderOf(const std::string&) {
    // NTFS journals its folder entries; Windows has no call to flush a folder.
    return true;
}

}  // namespace cli
