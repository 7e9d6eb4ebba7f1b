// Hands an accepted target to the Windows shell, which opens it with the handler registered
// for its scheme. The target is one string to the shell; no command interpreter is involved.

#include "common/wide.h"
#include "shell/launcher.h"

#include <windows.h>

#include <shellapi.h>

namespace shell {

bool launch_accepted_target(const std::string& target) {
    const std::wstring wide = common::widen(target);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Results above 32 mean the shell took the request.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace shell
