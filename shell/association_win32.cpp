// Open With registration on Windows: seven REG_SZ values under HKCU\Software\Classes, each
// written by one run of the system's reg.exe. reg.exe is started by its full path in the
// system folder, never looked up through the current folder or PATH, and its arguments are
// quoted so that it receives each one exactly.

#include "common/json.h"
#include "common/result.h"
#include "common/wide.h"
#include "common/win32_error.h"
#include "common/win32_module.h"
#include "shell/association.h"
#include "shell/command_line.h"

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

constexpr char prog_id_key[] = R"(HKCU\Software\Classes\TervoQuillory.Document)";
constexpr char applications_key[] = R"(HKCU\Software\Classes\Applications\)";

struct RunOutcome {
    DWORD exit_code = 0;
    std::string standard_output;
    std::string standard_error;
};

std::string start_error_text(DWORD code) {
    return common::system_message(code) + " (os error " + std::to_string(code) + ")";
}

std::optional<std::wstring> system_reg_exe() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return std::nullopt;
    }
    return std::wstring(folder, length) + L"\\reg.exe";
}

std::string read_all(HANDLE pipe) {
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    return bytes;
}

// Runs `program` with `arguments`, no console window, standard input empty, both outputs
// captured, and waits for it to end. The error is the start failure's Windows error code.
common::Result<RunOutcome, DWORD> run_captured(const std::wstring& program,
                                               const std::vector<std::string>& arguments) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    HANDLE in_read = nullptr, in_write = nullptr;
    if (!CreatePipe(&out_read, &out_write, &inheritable, 0)) {
        return common::fail(GetLastError());
    }
    if (!CreatePipe(&err_read, &err_write, &inheritable, 0)) {
        const DWORD code = GetLastError();
        CloseHandle(out_read);
        CloseHandle(out_write);
        return common::fail(code);
    }
    if (!CreatePipe(&in_read, &in_write, &inheritable, 0)) {
        const DWORD code = GetLastError();
        for (HANDLE h : {out_read, out_write, err_read, err_write}) {
            CloseHandle(h);
        }
        return common::fail(code);
    }
    // Only the child's ends are inherited; closing the input's write end leaves it empty.
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    CloseHandle(in_write);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    std::wstring command_line =
        common::widen(build_command_line(common::narrow_lossy(program), arguments));
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    const DWORD start_error = started ? 0 : GetLastError();
    CloseHandle(in_read);
    CloseHandle(out_write);
    CloseHandle(err_write);
    if (!started) {
        CloseHandle(out_read);
        CloseHandle(err_read);
        return common::fail(start_error);
    }
    // Both outputs are drained at once so that a child filling one pipe never blocks.
    RunOutcome outcome;
    std::thread drain_output([&] { outcome.standard_output = read_all(out_read); });
    outcome.standard_error = read_all(err_read);
    drain_output.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &outcome.exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(out_read);
    CloseHandle(err_read);
    return outcome;
}

common::Json failure(std::string reason) {
    return common::Json{{"ok", false}, {"reason", std::move(reason)}};
}

}  // namespace

common::Json register_file_association() {
    const std::optional<std::wstring> program = common::program_path();
    if (!program || program->empty()) {
        return failure("unknown exe path");
    }
    const std::string path = common::narrow_lossy(*program);
    const std::size_t slash = path.rfind('\\');
    const std::string file_name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string open_command = "\"" + path + "\" \"%1\"";
    const std::string icon = path + ",0";
    const std::string app_key = applications_key + file_name;

    const std::vector<std::vector<std::string>> writes = {
        {"add", prog_id_key, "/ve", "/d", "Markdown Document (Tervo Quillory)", "/f"},
        {"add", std::string(prog_id_key) + R"(\DefaultIcon)", "/ve", "/d", icon, "/f"},
        {"add", std::string(prog_id_key) + R"(\shell\open\command)", "/ve", "/d", open_command,
         "/f"},
        {"add", app_key, "/ve", "/d", "Tervo Quillory", "/f"},
        {"add", app_key + R"(\shell\open\command)", "/ve", "/d", open_command, "/f"},
        {"add", app_key + R"(\SupportedTypes)", "/v", ".md", "/d", "", "/f"},
        {"add", app_key + R"(\SupportedTypes)", "/v", ".markdown", "/d", "", "/f"},
    };
    const std::optional<std::wstring> reg = system_reg_exe();
    if (!reg) {
        return failure(start_error_text(GetLastError()));
    }
    for (const std::vector<std::string>& arguments : writes) {
        auto run = run_captured(*reg, arguments);
        if (!run) {
            return failure(start_error_text(run.error()));
        }
        if (run->exit_code != 0) {
            // Passed on as the tool wrote it, line breaks included. Some builds of the tool
            // write their errors to standard output; a failure never goes without its text.
            // The round trip makes it valid UTF-8 (a stray byte becomes U+FFFD), as JSON text
            // must be.
            const std::string& text =
                run->standard_error.empty() ? run->standard_output : run->standard_error;
            return failure(common::narrow_lossy(common::widen(text)));
        }
    }
    return common::Json{{"ok", true}};
}

}  // namespace shell
