#include "shell/command_line.h"

namespace shell {

std::string quote_argument(std::string_view argument) {
    const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
    std::string out;
    out.reserve(argument.size() + 2);
    if (quoted) {
        out.push_back('"');
    }
    // Backslashes are literal except directly before a double quote (or the closing quote),
    // where each one must be doubled so the quote keeps its meaning.
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    out.append(quoted ? backslashes * 2 : backslashes, '\\');
    if (quoted) {
        out.push_back('"');
    }
    return out;
}

std::string build_command_line(std::string_view program,
                               const std::vector<std::string>& arguments) {
    std::string line = quote_argument(program);
    for (const std::string& argument : arguments) {
        line.push_back(' ');
        line += quote_argument(argument);
    }
    return line;
}

}  // namespace shell
