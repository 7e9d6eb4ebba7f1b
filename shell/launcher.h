#pragma once
// Hands a target the shared prefix rule already accepted to the desktop's handler for its
// scheme. Never through a command interpreter. One implementation per platform
// (launcher_gtk.cpp, launcher_win32.cpp).

#include <string>

namespace shell {

// true when the desktop took the request. An "ms-settings:" target names a settings page; a
// desktop that has no such page answers false.
bool launch_accepted_target(const std::string& target);

}  // namespace shell
