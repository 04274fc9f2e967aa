#include "transcript/wheel.h"

int TWheel::Rows(int delta, int rowsPerNotch, int notch) {
    if (notch <= 0) {
        return 0;
    }
    // A turn the other way starts afresh, as the remainder was meant for the old direction.
    if ((carried_ > 0 && delta < 0) || (carried_ < 0 && delta > 0)) {
        carried_ = 0;
    }
    carried_ += static_cast<long long>(delta) * rowsPerNotch;
    const long long rows = carried_ / notch;
    carried_ -= rows * notch;
    return static_cast<int>(rows);
}
