#pragma once
// Building a Windows command line from separate arguments, so that a child process that splits
// its command line by the usual C runtime rules receives each argument exactly.

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// One argument as it must appear on the command line: unchanged when it needs no quoting,
// otherwise between double quotes with inner quotes and the backslashes before them escaped.
std::string quote_argument(std::string_view argument);

// The program followed by its arguments, each quoted as above, separated by single spaces.
std::string build_command_line(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace shell
