/*
 * Builds the port names once, on first use, and returns the same array thereafter; port n sits at
 * n - 1.
 */
#include "form/design.h"

namespace form {

const std::array<std::string, kPortCount>& PortNames() {
    static const std::array<std::string, kPortCount> names = [] {
        std::array<std::string, kPortCount> all;
        for (int n = 1; n <= kPortCount; ++n) {
            all[n - 1] = platform::ComName(n);
        }
        return all;
    }();
    return names;
}

}  // namespace form
