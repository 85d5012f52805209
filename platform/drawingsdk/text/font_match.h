#pragma once
// Choice of an installed font face for a family name, through fontconfig.

#include <optional>
#include <string>
#include <vector>

#include "platform/drawingsdk/text/font.h"

// An installed face: its file, its index in that file, and how fontconfig describes it.
struct OdFontFace {
    std::string file;
    int index = 0;
    std::string family;
    int weight = 0;  // fontconfig's scale: 80 regular, 200 bold, 210 black
    int slant = 0;   // fontconfig's scale: 0 roman, 100 italic, 110 oblique
};

// The face for a fontconfig pattern ("Arial Black", "Comic Sans MS:bold", "sans-serif:lang=zh-cn").
// A family that is installed answers itself. Otherwise fontconfig's substitutes are taken in its
// order of preference, the first of the weight and slant asked for that has Latin letters (a
// weight named in the family, as in "Arial Black", counts as asked for): its aliases alone
// would give a calligraphic face for a casual sans or a regular face for a heavy one. Without
// such a substitute, fontconfig's first answer. Empty when fontconfig has no font at all.
std::optional<OdFontFace> odMatchFontFace(const std::string& pattern);

// The installed faces that have the character ch, in fontconfig's order of preference for the
// pattern ("serif:lang=zh-cn"). Empty when none has it.
std::vector<OdFontFace> odFacesWithCharacter(const std::string& pattern, char32_t ch);

// The look fontconfig's configuration gives a family: kSerif when the first generic family
// (serif, sans-serif, monospace, ...) that its substitutions put behind the family is serif.
// Families it does not know it files under sans-serif, so kSans is no certainty.
OdFontLook odFamilyLook(const std::string& family);
