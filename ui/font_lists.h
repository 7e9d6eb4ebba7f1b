#pragma once
// The page's font lists without the named families this machine lacks, and with the system font's
// keyword named as the family it stands for. The web engine falls back past a missing family all
// the same, but the Linux one asks the font configuration for it again for every size, weight and
// style the page uses (a tenth of a second of its main thread while a 1 MB document is shown), and
// for the keyword it checks the family it got against the name at length each time (30 ms).

#include <functional>
#include <string>
#include <string_view>

namespace ui {

// Whether a font family of that name is installed.
using FamilyInstalled = std::function<bool(std::string_view family)>;
// The installed family a generic family stands for, or empty when that is not known.
using GenericFamily = std::function<std::string(std::string_view generic)>;

// A CSS font-family list without the named families `installed` answers false for; generic
// families and keywords stay, system-ui as the family `generic` names for it when there is one,
// and a list that would be left with nothing stays as it is.
std::string installed_families(std::string_view list, const FamilyInstalled& installed,
                               const GenericFamily& generic = {});

// The page's interface and code font lists (--font and --mono), each so shortened.
void keep_installed_fonts(std::string& page, const FamilyInstalled& installed,
                          const GenericFamily& generic = {});

}  // namespace ui
