/*
 * Asks fontconfig, through its current configuration, whether a family name leads to a usable font
 * and which family a generic name resolves to. Both queries start from a pattern holding just that
 * name. The installed check first lists the real fonts and, if none has the name, reads the
 * configuration's substitutions; the generic lookup runs a full match. When fontconfig fails, the
 * check says yes and the lookup returns an empty string.
 */
#include "webview/font_families.h"

#include <fontconfig/fontconfig.h>
#include <memory>
#include <string>

namespace webview {

namespace {

struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

Pattern family_pattern(const std::string& family) {
    Pattern pattern(FcPatternCreate());
    if (pattern && !FcPatternAddString(pattern.get(), FC_FAMILY,
                                       reinterpret_cast<const FcChar8*>(family.c_str()))) {
        pattern.reset();
    }
    return pattern;
}

bool listed(const std::string& family) {
    const Pattern pattern = family_pattern(family);
    FcObjectSet* only_family = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Either allocation can fail on its own, so the set is freed if it exists; a failure counts as
    // found.
    if (!pattern || only_family == nullptr) {
        if (only_family != nullptr) {
            FcObjectSetDestroy(only_family);
        }
        return true;
    }
    FcFontSet* fonts = FcFontList(nullptr, pattern.get(), only_family);
    FcObjectSetDestroy(only_family);
    const bool found = fonts == nullptr || fonts->nfont > 0;
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    return found;
}

// The web view also takes a family that the configuration replaces by another it binds as an
// equal (a "same" or "strong" alias, as for metric-compatible fonts): any other family listed up
// to the last strongly bound one.
bool aliased(const std::string& family) {
    const Pattern pattern = family_pattern(family);
    if (!pattern || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return true;
    }
    int last_strong = -1;
    bool other = false;
    FcValue value;
    FcValueBinding binding;
    for (int id = 0;
         FcPatternGetWithBinding(pattern.get(), FC_FAMILY, id, &value, &binding) == FcResultMatch;
         ++id) {
        if (binding == FcValueBindingStrong) {
            last_strong = id;
        }
    }
    // With A strong, B strong and C weak, last_strong is 1 and B makes the answer true; with A
    // strong and C weak, it stays 0 and only A itself is compared.
    for (int id = 0; id <= last_strong; ++id) {
        if (FcPatternGetWithBinding(pattern.get(), FC_FAMILY, id, &value, &binding) ==
                FcResultMatch &&
            value.type == FcTypeString &&
            FcStrCmpIgnoreCase(value.u.s, reinterpret_cast<const FcChar8*>(family.c_str())) != 0) {
            other = true;
        }
    }
    return other;
}

}  // namespace

bool font_family_installed(std::string_view family) {
    const std::string name(family);
    return listed(name) || aliased(name);
}

std::string font_family_for_generic(std::string_view generic) {
    const Pattern pattern = family_pattern(std::string(generic));
    if (!pattern || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return {};
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        family == nullptr) {
        return {};
    }
    // family points into match, so the text is copied into the returned string before match is
    // destroyed.
    return reinterpret_cast<const char*>(family);
}

}  // namespace webview
