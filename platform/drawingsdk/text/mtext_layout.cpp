/*
 * Turns a multi-line text with inline formatting codes into placed glyphs, strokes, boxes and
 * column frames. Parser reads the contents into a flat list of items that refer by index to tables
 * of styles and paragraph settings; the items are then measured, broken into lines, given a column
 * and baseline by odPlaceLinesInColumns() and drawn. Measuring has to come before breaking, which
 * works on the stored widths. Top-to-bottom text takes its own path but shares the line breaking
 * by storing cell lengths as widths. Coordinates stay relative to the attachment point until a
 * final transform rotates and moves them.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drawingsdk/rx/utf8.h"
#include "platform/drawingsdk/text/mtext_columns.h"
#include "platform/drawingsdk/text/text_escapes.h"
#include "platform/drawingsdk/text/text_layout.h"

namespace {

// Contents beyond this many characters (1048576) are not read, which bounds the number of items.
constexpr std::size_t kMaxContents = 1u << 20;
// Bounds the stack of open groups; a '{' beyond this depth is dropped without saving a style.
constexpr std::size_t kMaxNesting = 64;
constexpr double kLineSpacing = 5.0 / 3.0;
// Height of a stack's upper and lower part relative to the text around it.
constexpr double kStackScale = 0.7;
constexpr double kMaxIndent = 1e12;  // drawing units

// The look of a run of items. Height is in drawing units and oblique in radians, while widthFactor
// and tracking are plain multipliers. Entries are shared by index, so one that items already use
// must not be changed; Parser::change() appends a copy instead.
struct Style {
    OdFontSet fonts;
    double height = 1.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    double tracking = 1.0;
    OdTextColor color;
    bool underline = false, overline = false, strike = false;
};

// Paragraph alignments besides left (0), centre (1) and right (2): every line but the paragraph's
// last filling the width by wider spaces, and every line filling it by wider gaps between letters.
constexpr int kJustified = 3;
constexpr int kDistributed = 4;

// What a paragraph code sets; the indents are in drawing units.
struct Paragraph {
    int align = -1;      // -1: follows the attachment
    double first = 0.0;  // the first line's left indent, from the others'
    double left = 0.0;   // the left indent of the other lines
    double right = 0.0;  // the right indent of every line
};

// Spaces are a kind of their own because lines break at them, justified lines widen them and
// trailing ones are not counted. A no-break space is stored as kChar and so stays part of its
// word.
enum class ItemKind { kChar, kSpace, kTab, kStack, kBreak };

// One unit of the text flow. The indices point into the parser's tables, not at objects, because
// those vectors still grow while items are being added.
struct Item {
    ItemKind kind = ItemKind::kChar;
    char32_t ch = 0;
    std::size_t style = 0;
    std::size_t paragraph = 0;  // its paragraph's settings
    // Used by kStack alone, like stackKind, which holds the separator: '/' and '^' and '#' are
    // drawn differently.
    std::u32string top, bottom;
    char32_t stackKind = '/';
    bool columnBreak = false;  // a break that also ends the column
    double width = 0.0;        // filled by measure()
};

std::string narrow(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) odAppendUtf8(out, c);
    return out;
}

// Reads the number at the start of the string and ignores what follows, so "0.5x" gives 0.5. Text
// without a number gives 0, and so does one too large for a double, such as "1e999".
double parseNumber(const std::u32string& s) {
    const std::string n = narrow(s);
    const double v = std::strtod(n.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

// Splits the formatting codes of a multi-line text into characters with their styles.
class Parser {
public:
    // Entry 0 of both tables holds the text's own settings, so the indices current_ and paragraph_
    // are valid before any code is read. The parser keeps a reference to the text, which has to
    // outlive it.
    explicit Parser(const OdMultiLineText& text) : text_(text) {
        Style base;
        base.fonts = text.fonts;
        base.height = text.height;
        base.widthFactor = text.widthFactor > 0 ? text.widthFactor : 1.0;
        base.oblique = text.oblique;
        styles_.push_back(base);
        paragraphs_.emplace_back();
    }

    // Walks the contents once; each branch moves i forward by at least one character, so the loop
    // ends for any input.
    void run() {
        const std::u32string& s = text_.contents;
        const std::size_t n = std::min(s.size(), kMaxContents);
        std::size_t i = 0;
        while (i < n) {
            const char32_t c = s[i];
            char32_t decoded = 0;
            // Percent codes are tried before anything else. One that decodes to 0xE000 or above is
            // not taken, and its first character goes through the branches below like any other.
            if (std::size_t used = decodePercentCode(s, i, decoded); used && decoded < 0xE000) {
                addChar(decoded);
                i += used;
                continue;
            }
            if (c == '{') {
                // A group saves just the index of the style. Paragraph settings are not saved, so
                // a \p code inside braces stays in force after the closing brace.
                if (stack_.size() < kMaxNesting) stack_.push_back(current_);
                ++i;
            } else if (c == '}') {
                // Going back to the old index undoes the group's changes, as style entries are
                // appended and not overwritten. A '}' without an open group is dropped.
                if (!stack_.empty()) {
                    current_ = stack_.back();
                    stack_.pop_back();
                }
                ++i;
            } else if (c == '\\' && i + 1 < n) {
                // escape() reads the character after the backslash, hence the check for i + 1. A
                // lone backslash at the very end falls through and is shown.
                i = escape(s, i, n);
            } else if (c == '^' && i + 1 < n && (s[i + 1] == 'J' || s[i + 1] == 'I')) {
                add(s[i + 1] == 'J' ? ItemKind::kBreak : ItemKind::kTab);
                i += 2;
            } else if (c == '\n' || c == '\r') {
                // A carriage return with its line feed makes one break, not two.
                if (c == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
                add(ItemKind::kBreak);
                ++i;
            } else if (c == '\t') {
                add(ItemKind::kTab);
                ++i;
            } else if (c == ' ') {
                add(ItemKind::kSpace, ' ');
                ++i;
            } else {
                addChar(c);
                ++i;
            }
        }
    }

    // Read by the layout after run(); the style and paragraph numbers in the items are positions
    // in the two tables below.
    std::vector<Item> items;
    std::vector<Style> styles_;
    std::vector<Paragraph> paragraphs_;

private:
    Style& current() { return styles_[current_]; }

    // Starts a new style entry from the current one, so earlier items keep theirs.
    Style& change() {
        Style copy = styles_[current_];
        styles_.push_back(std::move(copy));
        current_ = styles_.size() - 1;
        return styles_.back();
    }

    // Stamps the item with the style and paragraph in force now, so codes that come later do not
    // reach back to it.
    void add(ItemKind kind, char32_t ch = 0) {
        Item item;
        item.kind = kind;
        item.ch = ch;
        item.style = current_;
        item.paragraph = paragraph_;
        items.push_back(std::move(item));
    }
    void addChar(char32_t ch) { add(ItemKind::kChar, ch); }

    // Reads a name argument up to ';'. Writers sometimes leave the ';' out: a brace or a backslash
    // then ends the argument, so the codes and groups after it keep their meaning.
    static std::size_t argument(const std::u32string& s, std::size_t from, std::size_t n, std::u32string& arg) {
        std::size_t j = from;
        while (j < n && s[j] != ';' && s[j] != '{' && s[j] != '}' && s[j] != '\\') ++j;
        arg = s.substr(from, j - from);
        // The ';' is swallowed, while a brace or backslash that ended the argument is left for
        // run() to read.
        return j < n && s[j] == ';' ? j + 1 : j;
    }

    // How much a number may contain: kInteger digits alone, kReal also a sign, fraction and
    // exponent, kRealOrFactor in addition a closing 'x' that makes the value relative.
    enum class Number { kInteger, kReal, kRealOrFactor };

    // Reads a number argument and its ';' when there is one: in "\C1red" the text starts at "red".
    static std::size_t numberArgument(const std::u32string& s, std::size_t from, std::size_t n, Number kind,
                                      std::u32string& arg) {
        auto isDigit = [&](std::size_t k) { return k < n && s[k] >= '0' && s[k] <= '9'; };
        std::size_t j = from;
        if (kind != Number::kInteger && j < n && (s[j] == '+' || s[j] == '-')) ++j;
        while (isDigit(j)) ++j;
        if (kind != Number::kInteger) {
            // The point belongs to the number only when a digit follows. In "\H3.abc" the argument
            // is "3" and the text goes on with ".abc".
            if (j < n && s[j] == '.' && isDigit(j + 1))
                for (++j; isDigit(j);) ++j;
            // The 'e' is looked at ahead through k and taken only with digits behind it: "2e3" is
            // one number, but in "2em" the argument is "2" and "em" is text.
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
                if (isDigit(k))
                    for (j = k; isDigit(j);) ++j;
            }
            if (kind == Number::kRealOrFactor && j < n && (s[j] == 'x' || s[j] == 'X')) ++j;
        }
        arg = s.substr(from, j - from);
        return j < n && s[j] == ';' ? j + 1 : j;
    }

    // Handles the code at the backslash s[i] and returns the index of the first character after
    // it. The caller makes sure that s[i + 1] exists.
    std::size_t escape(const std::u32string& s, std::size_t i, std::size_t n) {
        char32_t decoded = 0;
        // Comes before the switch, so a character escape wins over a code that starts with the
        // same letter.
        if (std::size_t used = decodeUnicodeEscape(s, i, decoded)) {
            addChar(decoded);
            return i + used;
        }
        const char32_t code = s[i + 1];
        std::u32string arg;
        switch (code) {
            case 'N':
                add(ItemKind::kBreak);
                // Marks the break just added; breakLines() passes the mark on to the line that
                // this break ends.
                items.back().columnBreak = true;
                // in columns, a paragraph end right after a column break belongs to it: no empty line
                return text_.columns.active() && i + 4 <= n && s[i + 2] == '\\' && s[i + 3] == 'P' ? i + 4 : i + 2;
            case 'P':
            case 'X': add(ItemKind::kBreak); return i + 2;
            // 0xA0 goes in as an ordinary character, so the words on both sides wrap as one and
            // justifying does not widen it.
            case '~': addChar(0xA0); return i + 2;
            case '\\':
            case '{':
            case '}': addChar(code); return i + 2;
            case 'L': change().underline = true; return i + 2;
            case 'l': change().underline = false; return i + 2;
            case 'O': change().overline = true; return i + 2;
            case 'o': change().overline = false; return i + 2;
            case 'K': change().strike = true; return i + 2;
            case 'k': change().strike = false; return i + 2;
            case 'H':
            case 'W':
            case 'T':
            case 'Q':
            case 'C':
            case 'c': {
                // Colours take digits alone, so letters and points after them remain text; the
                // other codes accept fractions, and all but \Q a relative factor too.
                const Number kind = code == 'C' || code == 'c' ? Number::kInteger
                                    : code == 'Q'              ? Number::kReal
                                                               : Number::kRealOrFactor;
                const std::size_t next = numberArgument(s, i + 2, n, kind, arg);
                apply(code, arg);
                return next;
            }
            case 'A': {  // one digit: the vertical alignment within the line, not drawn differently
                // Skips the digit if there is one and then the ';' if there is one, so "\A1;" and
                // "\A1" both vanish without touching the text behind them.
                const std::size_t next = i + 2 < n && s[i + 2] >= '0' && s[i + 2] <= '2' ? i + 3 : i + 2;
                return next < n && s[next] == ';' ? next + 1 : next;
            }
            case 'F':
            case 'f':
            case 'p': {
                const std::size_t next = argument(s, i + 2, n, arg);
                apply(code, arg);
                return next;
            }
            case 'S': {
                const std::size_t next = stackArgument(s, i + 2, n);
                return next;
            }
            default:  // unknown code: shown as typed
                // Consumes the backslash alone; the letter after it goes back through run() and is
                // added there.
                addChar('\\');
                return i + 1;
        }
    }

    // Splits the argument at its first unescaped separator: "\S1/2;" gives top "1", bottom "2" and
    // stackKind '/'. Later separators are ordinary characters of the lower part. Without a
    // separator the whole argument is the upper part. The stack ends at ';' or at the end of the
    // text and always becomes one item, which cannot wrap inside.
    std::size_t stackArgument(const std::u32string& s, std::size_t from, std::size_t n) {
        Item item;
        item.kind = ItemKind::kStack;
        item.style = current_;
        item.paragraph = paragraph_;
        bool bottom = false;
        std::size_t j = from;
        for (; j < n && s[j] != ';'; ++j) {
            char32_t c = s[j];
            // Skipping the backslash also keeps an escaped ';' from ending the loop and an escaped
            // '/' from splitting the stack.
            if (c == '\\' && j + 1 < n)
                c = s[++j];  // escaped separator
            else if (!bottom && (c == '^' || c == '/' || c == '#')) {
                bottom = true;
                item.stackKind = c;
                continue;
            }
            (bottom ? item.bottom : item.top).push_back(c);
        }
        items.push_back(std::move(item));
        return j < n ? j + 1 : j;
    }

    // Carries out a code whose argument has been read. Heights, width factors and tracking of zero
    // or less, which includes unreadable ones, leave the style as it is.
    void apply(char32_t code, const std::u32string& arg) {
        switch (code) {
            case 'H': {
                const double v = parseNumber(arg);
                const bool relative = !arg.empty() && (arg.back() == 'x' || arg.back() == 'X');
                // With a height of 2.5, "\H0.5x" gives 1.25 and a second one 0.625, while "\H5"
                // sets 5. The right side is evaluated before change() since C++17, so current() is
                // read before the table may move.
                if (v > 0) change().height = relative ? current().height * v : v;
                break;
            }
            case 'W': {
                const double v = parseNumber(arg);
                const bool relative = !arg.empty() && (arg.back() == 'x' || arg.back() == 'X');
                if (v > 0) change().widthFactor = relative ? current().widthFactor * v : v;
                break;
            }
            // The code gives degrees, the style holds radians.
            case 'Q': change().oblique = parseNumber(arg) * M_PI / 180.0; break;
            case 'T': {
                const double v = parseNumber(arg);
                if (v > 0) change().tracking = std::clamp(v, 0.75, 4.0);
                break;
            }
            case 'C':
                change().color = {OdTextColor::Kind::kIndex, std::uint32_t(std::clamp(parseNumber(arg), 0.0, 257.0))};
                break;
            case 'c': {
                // The lowest byte is red here, whereas OdTextColor takes red in the highest of its
                // three bytes, so the outer bytes swap: 255 (0x0000FF) becomes 0xFF0000.
                const auto bgr = std::uint32_t(std::clamp(parseNumber(arg), 0.0, double(0xFFFFFF)));
                const std::uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
                change().color = {OdTextColor::Kind::kTrueColor, rgb};
                break;
            }
            case 'F':
            case 'f': font(code == 'f', arg); break;
            case 'p': paragraph(arg); break;
            default: break;
        }
    }

    // Asks the text's resolver for the fonts. Without a resolver, or when it finds no primary
    // font, the style keeps the fonts it has. For "Name|b1|i0" the name is "Name", bold is true
    // and italic false.
    void font(bool family, const std::u32string& arg) {
        if (!text_.fontResolver) return;
        std::u32string name = arg;
        bool bold = false, italic = false;
        if (const auto bar = arg.find('|'); bar != std::u32string::npos) {
            name = arg.substr(0, bar);
            // The options keep their leading bar, so that "|b1" also matches the first one.
            const std::string options = narrow(arg.substr(bar));
            bold = options.find("|b1") != std::string::npos;
            italic = options.find("|i1") != std::string::npos;
        }
        OdFontSet set = text_.fontResolver(narrow(name), family, bold, italic);
        if (set.primary) change().fonts = std::move(set);
    }

    // A paragraph code: comma-separated settings, such as "xi-3,l3,qj" or "q*"; '*' resets one,
    // and the tab stops ('t') end it.
    void paragraph(const std::u32string& arg) {
        // Starts from the settings in force, so whatever the code does not name stays as it was.
        Paragraph p = paragraphs_[paragraph_];
        // Letters and commas without a meaning here are skipped one by one. "xi-3,l3,qj" passes
        // over the 'x', sets first to -3 and left to 3 and justifies: the first line starts at 3 -
        // 3 = 0, the others at 3.
        for (std::size_t k = 0; k < arg.size();) {
            const char32_t c = arg[k++];
            if (c == 't') break;
            if (c == 'q') {
                // A 'q' at the end of the argument or before an unlisted letter gives left
                // alignment, a '*' goes back to following the attachment.
                const char32_t a = k < arg.size() ? arg[k++] : 0;
                p.align = a == '*' ? -1 : a == 'c' ? 1 : a == 'r' ? 2 : a == 'j' ? kJustified : a == 'd' ? kDistributed : 0;
            } else if (c == 'i' || c == 'l' || c == 'r') {
                double value = 0.0;
                if (k < arg.size() && arg[k] == '*') {
                    ++k;
                } else {
                    std::u32string number;
                    k = numberArgument(arg, k, arg.size(), Number::kReal, number);
                    // far beyond any width, yet never so far that the drawing units overflow
                    value = std::clamp(parseNumber(number), -kMaxIndent, kMaxIndent);
                }
                (c == 'i' ? p.first : c == 'l' ? p.left : p.right) = value;
            }
        }
        // Appended like a style, so items already added keep the settings they were read with.
        paragraphs_.push_back(p);
        paragraph_ = paragraphs_.size() - 1;
    }

    const OdMultiLineText& text_;
    std::size_t current_ = 0;
    // Style indices to go back to, one for each open group that was saved.
    std::vector<std::size_t> stack_;
    std::size_t paragraph_ = 0;
};

// Characters in this range may be parted from their neighbours without a space between them.
bool breaksAnywhere(char32_t ch) { return ch >= 0x2E80 && ch <= 0xFFEF; }

// A run of items drawn on one baseline. Lines cover the items without gaps or overlaps: each
// starts where the one before it ended, and a break belongs to the line it ends.
struct Line {
    std::size_t first = 0, last = 0;  // item range [first, last)
    double width = 0.0;
    double height = 0.0;
    std::size_t paragraph = 0;  // the settings of its first item's paragraph
    bool opensParagraph = true;
    bool wrapped = false;  // ended by wrapping, not by the paragraph's end
    bool columnBreak = false;
    bool blank = true;  // nothing but the break
};

// The advance is for a text height of 1; callers scale it by height and width factor.
double advanceOf(const OdFontSet& fonts, char32_t ch) {
    double advance = 0.0;
    fonts.glyphOrSubstitute(ch, advance);
    return advance;
}

// Has to scale exactly as the drawing of stack parts does, or the parts would not be centred.
// Tracking is left out in both places.
double stackPartWidth(const std::u32string& part, const Style& style) {
    double w = 0;
    for (char32_t ch : part) w += advanceOf(style.fonts, ch);
    return w * style.height * kStackScale * style.widthFactor;
}

// Fills in the widths that breaking and drawing rely on. A tab has a fixed width of four text
// heights, wherever on the line it stands, and a stack is as wide as its wider part.
void measure(std::vector<Item>& items, const std::vector<Style>& styles, double baseHeight) {
    for (auto& item : items) {
        const Style& style = styles[item.style];
        const double unit = style.height * style.widthFactor;
        switch (item.kind) {
            case ItemKind::kChar:
            case ItemKind::kSpace: item.width = advanceOf(style.fonts, item.ch) * unit * style.tracking; break;
            case ItemKind::kTab: item.width = 4 * baseHeight; break;
            case ItemKind::kStack:
                item.width = std::max(stackPartWidth(item.top, style), stackPartWidth(item.bottom, style));
                break;
            case ItemKind::kBreak: item.width = 0; break;
        }
    }
}

// The line's indents from the left and the right side, in drawing units.
double leftIndent(const Line& line, const std::vector<Paragraph>& paragraphs) {
    const Paragraph& p = paragraphs[line.paragraph];
    // The first line's indent is added to the left one and may be negative; lines made by wrapping
    // get the left indent alone.
    return p.left + (line.opensParagraph ? p.first : 0.0);
}
double rightIndent(const Line& line, const std::vector<Paragraph>& paragraphs) {
    return paragraphs[line.paragraph].right;
}

// Breaks the items into lines at paragraph ends and, with a reference width, between words where
// a line would reach beyond its indents.
std::vector<Line> breakLines(const std::vector<Item>& items, const std::vector<Style>& styles,
                             const std::vector<Paragraph>& paragraphs, double width) {
    // Expects measured items, and at least one of them, because an empty line takes its height
    // from an item's style.
    std::vector<Line> lines;
    Line line;
    // Closes the current line before item end and begins the next one there. It resets the line,
    // so marks for the closed line have to be set before the call and settings for the new one
    // after it.
    auto finish = [&](std::size_t end) {
        line.last = end;
        // trailing spaces neither count for the width nor for alignment
        double w = 0, trailing = 0;
        for (std::size_t k = line.first; k < end; ++k) {
            if (items[k].kind == ItemKind::kBreak) continue;
            line.blank = false;
            w += items[k].width;
            // Adds up a run of spaces and drops the sum at the next item that is not a space. Two
            // letters of width 2 and two spaces of width 1 give w = 6, trailing = 2 and a line
            // width of 4.
            trailing = items[k].kind == ItemKind::kSpace ? trailing + items[k].width : 0;
            line.height = std::max(line.height, styles[items[k].style].height);
        }
        line.width = w - trailing;
        // A line with nothing but its break takes the height of the break's style, so blank lines
        // keep their room.
        if (line.height <= 0) line.height = styles[items[std::min(line.first, items.size() - 1)].style].height;
        lines.push_back(line);
        line = Line{};
        line.first = end;
    };
    double x = 0;
    std::size_t k = 0;
    line.paragraph = items.empty() ? 0 : items[0].paragraph;
    while (k < items.size()) {
        const Item& item = items[k];
        if (item.kind == ItemKind::kBreak) {
            line.columnBreak = item.columnBreak;
            finish(k + 1);
            x = 0;
            if (k + 1 < items.size()) line.paragraph = items[k + 1].paragraph;
            ++k;
            continue;
        }
        // the unit that must stay on one line: a word, or one ideograph, space, tab or stack
        std::size_t end = k + 1;
        double unitWidth = item.width;
        if (item.kind == ItemKind::kChar && !breaksAnywhere(item.ch)) {
            // Gathers the whole word first, since the decision to wrap needs its full width. A
            // change of style inside a word does not split it.
            while (end < items.size() && items[end].kind == ItemKind::kChar && !breaksAnywhere(items[end].ch)) {
                unitWidth += items[end].width;
                ++end;
            }
        }
        // Worked out again for each unit, because a wrapped line has no first-line indent and so
        // may have other room than the line before.
        const double room = width - leftIndent(line, paragraphs) - rightIndent(line, paragraphs);
        // The first unit of a line stays however wide it is (x > 0), so a word wider than the
        // column cannot produce empty lines. Spaces may hang over the edge and do not start a
        // wrapped line. The factor absorbs rounding: with room 10 and x = 8, a word of 2 stays and
        // one of 3 wraps.
        if (width > 0 && x > 0 && x + unitWidth > room * 1.0001 && item.kind != ItemKind::kSpace) {
            line.wrapped = true;
            finish(k);
            line.paragraph = item.paragraph;
            // finish() has set this to true for the new line, but a wrapped line continues its
            // paragraph.
            line.opensParagraph = false;
            x = 0;
        }
        x += unitWidth;
        k = end;
    }
    // A break at the very end of the text has closed the last line already, so no further blank
    // line follows it.
    if (line.first < items.size() || lines.empty()) finish(items.size());
    return lines;
}

// The end of the line's items without its trailing spaces and break.
std::size_t visibleEnd(const std::vector<Item>& items, const Line& line) {
    std::size_t end = line.last;
    while (end > line.first && (items[end - 1].kind == ItemKind::kSpace || items[end - 1].kind == ItemKind::kBreak))
        --end;
    return end;
}

// What each space between the words of a justified line gains so that the line fills the width:
// its spaces before the trailing ones share what is left over.
double justifyingSpace(const std::vector<Item>& items, const Line& line, double width) {
    // Trailing spaces are missing both from this count and from line.width. With a width of 100, a
    // line of 88 and 3 spaces, each space gains 4; a line without spaces stays as it is.
    const std::size_t end = visibleEnd(items, line);
    int spaces = 0;
    for (std::size_t k = line.first; k < end; ++k) spaces += items[k].kind == ItemKind::kSpace;
    return spaces > 0 && width > line.width ? (width - line.width) / spaces : 0.0;
}

// What each gap between neighbouring letters (spaces and stacks count as letters) of a distributed
// line gains so that the line fills the width.
double distributingGap(const std::vector<Item>& items, const Line& line, double width) {
    const std::size_t end = visibleEnd(items, line);
    // Items have one gap fewer than their number: 5 letters with 12 left over gain 3 at each of 4
    // gaps. A line of a single item has no gap, and the first test keeps the divisor above zero.
    return end > line.first + 1 && width > line.width ? (width - line.width) / double(end - line.first - 1) : 0.0;
}

// The rectangles of the columns: static ones as high as the text's defined height, dynamic ones
// as their own heights say or, without, as the text's height, the last one as far as it goes;
// a text without columns as far as its lines go.
void addColumnFrames(OdTextLayout& out, const OdMultiLineText& text, const OdColumnPlacement& placed,
                     const std::vector<Line>& lines, double left, double width, double pitch, double top,
                     const OdAffine2d& place) {
    const OdDbMTextColumns& c = text.columns;
    const bool isStatic = c.active() && c.type == OdDbMTextColumns::Type::kStatic;
    const bool isDynamic = c.active() && c.type == OdDbMTextColumns::Type::kDynamic;
    // Static columns are framed even when no line reaches them, dynamic ones as far as they were
    // used. The clamp bounds the vector below for extreme counts.
    const int count = isStatic ? std::max(placed.columns, std::clamp(c.count, 1, 1000)) : placed.columns;
    std::vector<double> depth(std::size_t(count), 0.0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int column = std::clamp(placed.column[i], 0, count - 1);
        // Baselines are negative distances from the top, so the largest negated one is the depth
        // of the column's last line.
        depth[std::size_t(column)] = std::max(depth[std::size_t(column)], -placed.baseline[i]);
    }
    const double descent = text.fonts.descent() * text.height;
    for (int i = 0; i < count; ++i) {
        // The starting value ends the frame just below the last baseline; it stays wherever the
        // column has no positive height of its own, and for the last column under auto height.
        double h = depth[std::size_t(i)] + descent;
        const bool last = i + 1 == count;
        if (isStatic && c.height > 0)
            h = c.height;
        else if (isDynamic && !c.autoHeight && std::size_t(i) < c.heights.size() && c.heights[std::size_t(i)] > 0)
            h = c.heights[std::size_t(i)];
        else if (isDynamic && c.autoHeight && !last && c.height > 0)
            h = c.height;
        const double x0 = left + pitch * i, x1 = x0 + width, y1 = top, y0 = top - h;
        out.frames.push_back({place.apply({x0, y0}), place.apply({x1, y0}), place.apply({x1, y1}), place.apply({x0, y1})});
    }
}

// Texts written top to bottom: every character in a cell of its own, centred across its column
// and stacked down it; a line is a column, the next one right of it, as the sample drawings'
// own frames place them. Cells and columns are measured in text heights from those frames.
constexpr double kStackedCell = 7.0 / 6.0;
constexpr double kColumnPitch = 1.3;

// The length of each item down its column.
void measureStacked(std::vector<Item>& items, const std::vector<Style>& styles, double baseHeight) {
    // The width field holds a length down the page here, so breakLines() can fill columns of
    // characters as it fills lines.
    for (auto& item : items) {
        const double cell = kStackedCell * styles[item.style].height;
        item.width = item.kind == ItemKind::kBreak ? 0.0 : item.kind == ItemKind::kTab ? 4 * baseHeight : cell;
    }
}

void layoutTopToBottom(OdTextLayout& out, std::vector<Item>& items, const std::vector<Style>& styles,
                       const std::vector<Paragraph>& paragraphs, const OdMultiLineText& text) {
    measureStacked(items, styles, text.height);
    // For this direction the text's width limits how far a column runs down; 0 means that just the
    // breaks end a column.
    const double refLength = std::isfinite(text.width) && text.width > 0 ? text.width : 0.0;
    const std::vector<Line> lines = breakLines(items, styles, paragraphs, refLength);
    const int attachment = std::clamp(text.attachment, 1, 9);
    // Attachments count row by row from the top left: 6 gives (6 - 1) % 3 = 2, right, and (6 - 1)
    // / 3 = 1, middle.
    const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
    const double spacing = text.lineSpacingFactor > 0 ? std::min(text.lineSpacingFactor, 4.0) : 1.0;
    const double pitch = kColumnPitch * spacing * text.height;
    const double cellWidth = text.height * (text.widthFactor > 0 ? text.widthFactor : 1.0);
    double length = 0;
    for (const auto& line : lines) length = std::max(length, line.width);
    // n columns span n - 1 pitches and one cell; breakLines() returns at least one line, so the
    // subtraction does not wrap around.
    const double boxWidth = pitch * double(lines.size() - 1) + cellWidth;
    // Moves the box so that the attachment point is the origin: left by none, half or all of its
    // width, and up likewise by its length.
    const double left = -boxWidth * column / 2.0, top = length * row / 2.0;
    const OdAffine2d place =
        OdAffine2d::rotation(text.rotation).then(OdAffine2d::translation(text.location.x, text.location.y));
    out.lineHeight = text.height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x = left + pitch * double(i);
        double y = top;
        for (std::size_t k = lines[i].first; k < lines[i].last; ++k) {
            const Item& item = items[k];
            const Style& style = styles[item.style];
            if (item.kind == ItemKind::kChar) {
                out.lineHeight = std::max(out.lineHeight, style.height);
                double advance = 0.0;
                const OdGlyph* g = style.fonts.glyphOrSubstitute(item.ch, advance);
                const double glyphWidth = advance * style.height * style.widthFactor;
                const double base = y - style.height;  // the character's top at its cell's top
                // A character without an outline adds no glyph but still gets its box, and the
                // step below still moves down past its cell.
                if (g && !g->contours.empty())
                    out.glyphs.push_back({g,
                                          glyphFrame(style.height, style.widthFactor, style.oblique,
                                                     x + (cellWidth - glyphWidth) / 2, base)
                                              .then(place),
                                          style.color, item.ch});
                out.addBox(place, x, y - item.width, x + cellWidth, y);
            }
            y -= item.width;
        }
    }
    const double bottom = top - length;
    out.frames.push_back({place.apply({left, bottom}), place.apply({left + boxWidth, bottom}),
                          place.apply({left + boxWidth, top}), place.apply({left, top})});
}

}  // namespace

// Lays out the whole text. A height that is not positive and finite, or a rotation or location
// that is not finite, gives an empty layout, as do contents that leave no items.
OdTextLayout layoutMultiLineText(const OdMultiLineText& text) {
    OdTextLayout out;
    if (!std::isfinite(text.height) || text.height <= 0 || !std::isfinite(text.rotation) ||
        !std::isfinite(text.location.x) || !std::isfinite(text.location.y))
        return out;
    Parser parser(text);
    parser.run();
    std::vector<Item>& items = parser.items;
    const std::vector<Style>& styles = parser.styles_;
    // The steps below need at least one item; contents made of formatting codes alone end here.
    if (items.empty()) return out;
    // Branches off before measure(), because this direction fills the widths in its own way.
    if (text.topToBottom) {
        layoutTopToBottom(out, items, styles, parser.paragraphs_, text);
        return out;
    }
    measure(items, styles, text.height);
    const bool inColumns = text.columns.active();
    // Within columns the column's width takes the place of the text's. 0 turns wrapping off.
    const double refWidth = inColumns                                     ? text.columns.width
                            : std::isfinite(text.width) && text.width > 0 ? text.width
                                                                          : 0.0;
    const std::vector<Paragraph>& paragraphs = parser.paragraphs_;
    const std::vector<Line> lines = breakLines(items, styles, paragraphs, refWidth);

    const int attachment = std::clamp(text.attachment, 1, 9);
    const int column = (attachment - 1) % 3;  // 0 left, 1 centre, 2 right
    const int row = (attachment - 1) / 3;     // 0 top, 1 middle, 2 bottom
    const double spacing = kLineSpacing * (text.lineSpacingFactor > 0 ? std::min(text.lineSpacingFactor, 4.0) : 1.0);

    // One entry per line in the same order, so placed.column[i] and placed.baseline[i] belong to
    // lines[i].
    std::vector<OdColumnLine> flow(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) flow[i] = {lines[i].height, lines[i].columnBreak, lines[i].blank};
    const OdColumnPlacement placed = odPlaceLinesInColumns(flow, spacing, text.columns);
    const double totalHeight = placed.depth;
    // Baselines run down from 0; this lifts the text so that its top, middle or bottom lies at the
    // attachment point.
    const double shiftY = row == 0 ? 0.0 : row == 1 ? totalHeight / 2 : totalHeight;
    double maxLine = 0;
    for (const auto& line : lines)
        maxLine = std::max(maxLine, leftIndent(line, paragraphs) + line.width + rightIndent(line, paragraphs));
    // Without a reference width the widest line, with its indents, sets the box that the other
    // lines are aligned in.
    const double boxWidth = refWidth > 0 ? refWidth : maxLine;
    const double columnPitch = inColumns ? boxWidth + std::max(text.columns.gutter, 0.0) : 0.0;
    // Aligns the set of columns as a whole. Three columns 10 wide with a gutter of 2 span 10 + 12
    // * 2 = 34, so left is 0, -17 or -34.
    const double boxLeft = -(boxWidth + columnPitch * (placed.columns - 1)) * column / 2.0;

    const OdAffine2d place =
        OdAffine2d::rotation(text.rotation).then(OdAffine2d::translation(text.location.x, text.location.y));
    out.lineHeight = text.height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int paragraphAlign = paragraphs[line.paragraph].align;
        // Justified and distributed lines start at their left indent and are filled by added
        // space; -1 takes the side of the attachment.
        const int align = paragraphAlign >= kJustified ? 0 : paragraphAlign >= 0 ? paragraphAlign : column;
        const double indent = leftIndent(line, paragraphs);
        const double room = boxWidth - indent - rightIndent(line, paragraphs);
        // Alignment 0, 1 or 2 moves the line by none, half or all of the free room: with room 20
        // and a line of 14, centring adds 3.
        double x = boxLeft + columnPitch * placed.column[i] + indent + (room - line.width) * align / 2.0;
        // A line ended by a break or by the end of the text keeps its natural spaces; distributing
        // applies to it as well.
        const double stretch =
            paragraphAlign == kJustified && line.wrapped ? justifyingSpace(items, line, room) : 0.0;
        const double gap = paragraphAlign == kDistributed ? distributingGap(items, line, room) : 0.0;
        const std::size_t end = visibleEnd(items, line);
        const double base = placed.baseline[i] + shiftY;
        for (std::size_t k = line.first; k < line.last; ++k) {
            const Item& item = items[k];
            const Style& style = styles[item.style];
            if (item.kind == ItemKind::kBreak) continue;
            out.lineHeight = std::max(out.lineHeight, style.height);
            const double descent = style.fonts.descent() * style.height;
            if (item.kind == ItemKind::kChar || item.kind == ItemKind::kSpace) {
                double advance = 0.0;
                const OdGlyph* g = style.fonts.glyphOrSubstitute(item.ch, advance);
                // Spaces inside a line are passed on as glyphs without needing an outline, so the
                // glyph list still reads as text. A space that is the line's last item is left
                // out.
                if (g && (item.kind == ItemKind::kChar ? !g->contours.empty() : k + 1 < line.last))
                    out.glyphs.push_back(
                        {g, glyphFrame(style.height, style.widthFactor, style.oblique, x, base).then(place),
                         style.color, item.ch});
            } else if (item.kind == ItemKind::kStack) {
                const double h = style.height * kStackScale;
                const bool fraction = item.stackKind != '^';
                // Centres one part within the stack's width, at 0.7 of the style's height and with
                // its baseline at py.
                auto part = [&](const std::u32string& s, double py, double partWidth) {
                    double px = x + (item.width - partWidth) / 2;
                    for (char32_t ch : s) {
                        double advance = 0.0;
                        const OdGlyph* g = style.fonts.glyphOrSubstitute(ch, advance);
                        if (g && !g->contours.empty())
                            out.glyphs.push_back({g,
                                                  glyphFrame(h, style.widthFactor, style.oblique, px, py).then(place),
                                                  style.color, ch});
                        px += advance * h * style.widthFactor;
                    }
                };
                // For a style height of 10 the parts are 7 high: the upper one covers 5.5 to 12.5
                // above the baseline, the lower one -3.5 to 3.5, and the bar of a '/' stack runs
                // between them at 4.5.
                part(item.top, base + style.height * 0.55, stackPartWidth(item.top, style));
                part(item.bottom, base - style.height * 0.35, stackPartWidth(item.bottom, style));
                if (fraction) {
                    // The line of a '#' stack is a diagonal from the foot of the lower part to the
                    // top of the upper one; a '^' stack has no line.
                    const OdTextPoint from = item.stackKind == '#' ? OdTextPoint{x, base - style.height * 0.35}
                                                                   : OdTextPoint{x, base + style.height * 0.45};
                    const OdTextPoint to = item.stackKind == '#'
                                               ? OdTextPoint{x + item.width, base + style.height * 1.25}
                                               : OdTextPoint{x + item.width, base + style.height * 0.45};
                    out.strokes.push_back({place.apply(from), place.apply(to), style.color});
                }
            }
            // A space ending the line gets no box and no strokes, so it does not widen the text's
            // extent or its underline.
            if (item.kind != ItemKind::kSpace || k + 1 < line.last) {
                out.addBox(place, x, base - descent, x + item.width, base + style.height);
                auto stroke = [&](double dy) {
                    out.strokes.push_back(
                        {place.apply({x, base + dy}), place.apply({x + item.width, base + dy}), style.color});
                };
                if (style.underline) stroke(-0.2 * style.height);
                if (style.overline) stroke(1.2 * style.height);
                if (style.strike) stroke(0.5 * style.height);
            }
            // Adds the line's extra room: stretch behind spaces, gap behind each item but the last
            // visible one, so that the last letter ends at the right indent.
            x += item.width + (item.kind == ItemKind::kSpace ? stretch : 0.0) + (k + 1 < end ? gap : 0.0);
        }
    }
    // Texts without columns get their frame here as well; shiftY is the top edge, as the baselines
    // were moved by it.
    addColumnFrames(out, text, placed, lines, boxLeft, boxWidth, columnPitch, shiftY, place);
    return out;
}
