/*
 * Asks fontconfig for installed faces and tells serif families from sans ones. The three public
 * functions share one process-wide mutex, held for the whole call, and the helpers rely on it
 * without locking. Both searches parse a pattern, apply the substitutions, sort the installed
 * fonts and copy their results out before the font set is destroyed. The single match also reads
 * the request before substitution, so that it can judge replacements by what the caller asked for.
 */
#include "platform/drawingsdk/text/font_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

namespace {

// The mutex is not recursive: a function that holds it must not call another that locks it.
std::mutex& fontconfigMutex() {
    static std::mutex m;
    return m;
}

// Strings got from fontconfig belong to the pattern, so they are copied into the face, which
// outlives the font set. A font without a file gives nothing; other missing properties keep
// OdFontFace's defaults.
std::optional<OdFontFace> faceOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    OdFontFace face;
    face.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
        face.family = reinterpret_cast<const char*>(family);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &face.weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &face.slant);
    return face;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The weight a family's name gives ("Arial Black", "Segoe UI Semibold"), or -1 when it names none.
int weightNamedIn(const std::string& family) {
    static const std::pair<const char*, int> kWords[] = {
        {"thin", FC_WEIGHT_THIN},           {"hairline", FC_WEIGHT_THIN},       {"extralight", FC_WEIGHT_EXTRALIGHT},
        {"ultralight", FC_WEIGHT_EXTRALIGHT}, {"light", FC_WEIGHT_LIGHT},        {"medium", FC_WEIGHT_MEDIUM},
        {"semibold", FC_WEIGHT_DEMIBOLD},   {"demibold", FC_WEIGHT_DEMIBOLD},   {"bold", FC_WEIGHT_BOLD},
        {"extrabold", FC_WEIGHT_EXTRABOLD}, {"ultrabold", FC_WEIGHT_EXTRABOLD}, {"black", FC_WEIGHT_BLACK},
        {"heavy", FC_WEIGHT_BLACK},
    };
    // Whole words are compared and the last match wins: "Segoe UI Semibold" gives demibold, while
    // "Blackadder" gives -1.
    std::istringstream words(lower(family));
    int weight = -1;
    for (std::string word; words >> word;)
        for (const auto& [name, value] : kWords)
            if (word == name) weight = value;
    return weight;
}

// Light, regular or bold: the steps a substitute must keep.
int weightClass(int weight) { return weight >= FC_WEIGHT_DEMIBOLD ? 2 : weight >= FC_WEIGHT_BOOK ? 1 : 0; }

bool hasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    // A font can carry several family names, so the search runs until the index is past the last;
    // family must already be lower case.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && lower(reinterpret_cast<const char*>(name)) == family) return true;
    return false;
}

bool hasLatinLetters(FcPattern* font) {
    // Two letters stand for the whole alphabet. The set belongs to the pattern and is not freed
    // here.
    FcCharSet* chars = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars && FcCharSetHasChar(chars, 'A') &&
           FcCharSetHasChar(chars, 'z');
}

// What the pattern asks for before fontconfig's substitutions fill in its defaults.
struct Request {
    std::string family;  // lower case; empty when the pattern names none
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Has to run before FcDefaultSubstitute, which fills in a missing weight and slant and would make
// defaults look like requests.
Request requestOf(FcPattern* pat) {
    Request r;
    FcChar8* family = nullptr;
    if (FcPatternGetString(pat, FC_FAMILY, 0, &family) == FcResultMatch && family)
        r.family = lower(reinterpret_cast<const char*>(family));
    // An explicit weight beats one in the name: "Arial Black:bold" asks for 200, "Arial Black"
    // alone for 210.
    if (FcPatternGetInteger(pat, FC_WEIGHT, 0, &r.weight) != FcResultMatch) {
        r.weight = FC_WEIGHT_REGULAR;
        if (const int named = weightNamedIn(r.family); named >= 0) {
            r.weight = named;
            FcPatternAddInteger(pat, FC_WEIGHT, named);  // so that fontconfig ranks by it too
        }
    }
    FcPatternGetInteger(pat, FC_SLANT, 0, &r.slant);
    return r;
}

bool fits(FcPattern* font, const Request& r) {
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // Weights compare by class, so a request for regular (80) accepts medium (100) but not
    // demibold (180). Italic and oblique both count simply as slanted.
    return weightClass(weight) == weightClass(r.weight) && (slant == FC_SLANT_ROMAN) == (r.slant == FC_SLANT_ROMAN) &&
           hasLatinLetters(font);
}

}  // namespace

std::optional<OdFontFace> odMatchFontFace(const std::string& pattern) {
    std::lock_guard lock(fontconfigMutex());
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    const Request request = requestOf(pat);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts whose characters earlier ones already cover stay in the
    // list as candidates.
    FcFontSet* sorted = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    FcPatternDestroy(pat);
    if (!sorted) return std::nullopt;
    FcPattern* chosen = sorted->nfont > 0 ? sorted->fonts[0] : nullptr;
    // A top font of the requested family stands even if its weight or slant differs. Otherwise the
    // first fitting font replaces it, and when none fits, fonts[0] stays chosen.
    if (chosen && !hasFamily(chosen, request.family)) {
        for (int i = 0; i < sorted->nfont; ++i) {
            if (fits(sorted->fonts[i], request)) {
                chosen = sorted->fonts[i];
                break;
            }
        }
    }
    std::optional<OdFontFace> face = chosen ? faceOf(chosen) : std::nullopt;
    FcFontSetDestroy(sorted);
    return face;
}

std::vector<OdFontFace> odFacesWithCharacter(const std::string& pattern, char32_t ch) {
    std::vector<OdFontFace> faces;
    std::lock_guard lock(fontconfigMutex());
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return faces;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // Untrimmed here too: trimming could drop a second face with ch because an earlier one already
    // covers it.
    FcFontSet* sorted = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    FcPatternDestroy(pat);
    if (!sorted) return faces;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch || !chars ||
            !FcCharSetHasChar(chars, FcChar32(ch)))
            continue;
        if (std::optional<OdFontFace> face = faceOf(sorted->fonts[i])) faces.push_back(std::move(*face));
    }
    FcFontSetDestroy(sorted);
    return faces;
}

OdFontLook odFamilyLook(const std::string& family) {
    static const char* const kGenerics[] = {"serif",   "sans-serif", "monospace", "cursive",
                                            "fantasy", "system-ui",  "emoji",     "math"};
    std::lock_guard lock(fontconfigMutex());
    // Keyed by the name as spelled, so "Arial" and "arial" get separate entries.
    static std::map<std::string, OdFontLook> known;  // under fontconfigMutex()
    if (auto it = known.find(family); it != known.end()) return it->second;
    OdFontLook look = OdFontLook::kSans;
    if (FcPattern* pat = FcPatternCreate()) {
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcChar8* name = nullptr;
        bool found = false;
        // Substitution adds related families behind the given one, and the first generic name
        // decides: "times new roman", "serif", "sans-serif" stops at "serif" and gives kSerif.
        // With no generic in the list, the look stays kSans.
        for (int i = 0; !found && FcPatternGetString(pat, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            const std::string n = name ? lower(reinterpret_cast<const char*>(name)) : std::string();
            for (const char* generic : kGenerics)
                if (n == generic) {
                    found = true;
                    if (n == "serif") look = OdFontLook::kSerif;
                }
        }
        FcPatternDestroy(pat);
    }
    known.emplace(family, look);
    return look;
}
