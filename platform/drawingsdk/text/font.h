#pragma once

#include <string>

#include "platform/drawingsdk/text/glyph.h"

// One loaded font file. Glyphs are looked up by Unicode code point; a font that lacks a
// character answers null so that the caller can try its fallbacks. Glyphs belong to their font
// and live as long as it does (fonts of OdFontCache live for the whole process).
class OdFont {
 public:
  virtual ~OdFont() = default;
  virtual const OdGlyph* glyph(char32_t ch) const = 0;
  // Distance below the baseline reached by descenders, in text units.
  virtual double descent() const = 0;
  virtual bool isShapeFont() const = 0;
  const std::string& path() const { return path_; }

 protected:
  explicit OdFont(std::string path) : path_(std::move(path)) {}

 private:
  std::string path_;
};
