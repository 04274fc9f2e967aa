#pragma once
// Why a port failed, in words a user can act on, added after the serial component's own text. The
// device is never opened to find out: opening a tty raises its DTR and RTS. One backend per
// system.

#include <string>

namespace cli {

// Why `name` (as the serial component takes it) cannot be opened: "no such device", "held by
// another program (pid 4242)", "permission denied: add yourself to the group dialout". Empty
// when nothing shows.
std::string OpenFailureReason(const std::string& name);

// The device that `name` opened, taken right after the opening: its link may go with it.
std::string OpenedDevice(const std::string& name);

// Whether the line this process has open on `device` (from OpenedDevice) was hung up: a
// pulled adapter, a peer that closed its end. Asked before the port is closed.
bool LineHungUp(const std::string& device);

}  // namespace cli
