/*
 * Reads and writes the binary form of solid modeler data and turns it into the text form. The data
 * is a header followed by records of tagged values, and no total length is stored, so the end is
 * found by decoding token after token until EndMark recognizes the closing name. BinaryReader
 * supplies the tokens, ReadHeader must consume the header before the first record, and
 * ModelerTextFromBinary then writes each token as a word. ModelerBinary goes from database records
 * to the same binary layout. Input that is cut short or has no known text form throws DwgReadError
 * instead of giving partial text.
 */
#include "platform/drawingsdk/io/common/modeler_data.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/drawingsdk/db/db_modeler_records.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

// Both signatures are 15 bytes; the second belongs to the newer modeler, whose files AC1027+
// drawings hold.
constexpr std::string_view kSignatures[] = {"ACIS BinaryFile", "ASM BinaryFile4"};
constexpr std::size_t kSignatureSize = 15;

// The byte in front of each value. It alone tells how many bytes follow, so a tag missing from
// this list cannot be skipped and has to stop the reading.
enum Tag : std::uint8_t {
    kByte = 0x01,
    kChar = 0x02,
    kShort = 0x03,
    kInt = 0x04,
    kFloat = 0x05,
    kDouble = 0x06,
    kString1 = 0x07,
    kString2 = 0x08,
    kString4 = 0x09,
    kTrue = 0x0A,
    kFalse = 0x0B,
    kPointer = 0x0C,
    kName = 0x0D,      // the last part of a record's type name
    kNamePart = 0x0E,  // a leading part, joined to the next by '-'
    kSubtypeStart = 0x0F,
    kSubtypeEnd = 0x10,
    kEndOfRecord = 0x11,
    kPosition = 0x13,
    kVector = 0x14,
    kEnum = 0x15,       // the text form names the value; the names are not known here
    kDoubleToo = 0x17,  // a double, as surfaces built from other entities hold them
};

// One decoded value; the tag decides which member is filled, and the others keep their defaults.
// Logicals and brackets are told by the tag alone. text is a view into the input and is valid as
// long as those bytes are.
struct Token {
    std::uint8_t tag = 0;
    std::int64_t integer = 0;
    double values[3] = {};
    std::string_view text;
};

// Steps through borrowed bytes with a bounds check before each read. pos_ never passes n_, and
// Need relies on that.
class BinaryReader {
public:
    BinaryReader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}

    std::size_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= n_; }

    std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4)); }
    void Skip(std::size_t count) {
        Need(count);
        pos_ += count;
    }

    // Reads a tag and the payload it calls for, and throws when either is incomplete. After a
    // failure the reader may stand in the middle of a value, so it is not used further.
    Token Next() {
        Token t;
        Need(1);
        t.tag = p_[pos_++];
        switch (t.tag) {
            // The cast before widening decides the sign: the byte FF is 255 as kByte but -1 as
            // kChar. Pointers are signed too, so four FF bytes give -1.
            case kByte: t.integer = static_cast<std::uint8_t>(Le(1)); break;
            case kChar: t.integer = static_cast<std::int8_t>(Le(1)); break;
            case kShort: t.integer = static_cast<std::int16_t>(Le(2)); break;
            case kInt:
            case kPointer:
            case kEnum: t.integer = static_cast<std::int32_t>(Le(4)); break;
            case kFloat: {
                const auto bits = static_cast<std::uint32_t>(Le(4));
                float f;
                std::memcpy(&f, &bits, sizeof f);
                t.values[0] = f;
                break;
            }
            case kDouble:
            case kDoubleToo: t.values[0] = Double(); break;
            case kString1:
            case kName:
            case kNamePart: t.text = Text(Le(1)); break;
            case kString2: t.text = Text(Le(2)); break;
            case kString4: t.text = Text(Le(4)); break;
            case kPosition:
            case kVector:
                for (double& v : t.values) v = Double();
                break;
            case kTrue:
            case kFalse:
            case kSubtypeStart:
            case kSubtypeEnd:
            case kEndOfRecord: break;
            default: Fail("the modeler data holds a value of kind " + std::to_string(t.tag) + ", not known here");
        }
        return t;
    }

private:
    void Need(std::size_t count) const {
        // Compares with what is left instead of adding count to pos_, because a huge length read
        // from damaged data could make the sum wrap around and pass.
        if (count > n_ - pos_) Fail("the modeler data of a solid is truncated or damaged");
    }
    std::uint64_t Le(int bytes) {
        Need(static_cast<std::size_t>(bytes));
        std::uint64_t v = 0;
        // Runs from the last byte to the first, so the bytes 34 12 give 0x1234 whatever the byte
        // order of the machine.
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p_[pos_ + static_cast<std::size_t>(i)];
        pos_ += static_cast<std::size_t>(bytes);
        return v;
    }
    double Double() {
        const std::uint64_t bits = Le(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::string_view Text(std::uint64_t length) {
        Need(length);
        std::string_view s(reinterpret_cast<const char*>(p_ + pos_), length);
        pos_ += length;
        return s;
    }

    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
};

// The header after the signature: version, records, bodies and flags, then the producing
// program, the modeler version and the date as strings, then units and two tolerances.
struct Header {
    std::uint32_t version = 0, records = 0, bodies = 0, flags = 0;
    std::string_view strings[3];
    double numbers[3] = {};
};

// Expects a reader at the very start, with the signature already checked by the caller. The four
// counts are plain 32-bit words, while the strings and numbers after them carry tags like any
// value in a record.
Header ReadHeader(BinaryReader& r) {
    Header h;
    r.Skip(kSignatureSize);
    h.version = r.U32();
    h.records = r.U32();
    h.bodies = r.U32();
    h.flags = r.U32();
    for (auto& s : h.strings) {
        const Token t = r.Next();
        if (t.tag != kString1 && t.tag != kString2 && t.tag != kString4)
            Fail("the header of a solid's modeler data is damaged");
        s = t.text;
    }
    for (double& d : h.numbers) {
        const Token t = r.Next();
        if (t.tag != kDouble) Fail("the header of a solid's modeler data is damaged");
        d = t.values[0];
    }
    return h;
}

// The end mark is a record whose type name is "End-of-ACIS-data" ("End-of-ASM-data" from the
// newer modeler), with no end-of-record tag.
class EndMark {
public:
    // Feeds one token; true once the mark is complete.
    bool Seen(const Token& t) {
        static constexpr std::string_view kParts[] = {"End", "of", "ACIS", "data"};
        // The three leading parts must be kNamePart and the last one kName, so the mark is the
        // token sequence End, of, ACIS or ASM, data.
        const bool expected = t.tag == (matched_ == 3 ? kName : kNamePart) &&
                              (t.text == kParts[matched_] || (matched_ == 2 && t.text == "ASM"));
        if (expected && atRecordStart_) {
            // atRecordStart_ stays true while parts match, so the mark has to begin right after a
            // record's end or the header. After a true result the object must not be fed again, as
            // matched_ would index past kParts.
            if (++matched_ == 4) return true;
            return false;
        }
        matched_ = 0;
        // A mismatch rules out the mark until the next end-of-record tag, so the same words inside
        // a record are not taken for the end.
        atRecordStart_ = t.tag == kEndOfRecord;
        return false;
    }

private:
    int matched_ = 0;
    bool atRecordStart_ = true;
};

// What a logical means where it stands: the text form names it by the pair of words of its field.
enum class Meaning { Sense, Sides, Containment, ReverseV, Interval, Rotate, Reflect, Shear };

const char* WordFor(Meaning m, bool value) {
    // The rows follow the order of Meaning and are indexed by it, so a new meaning needs its row
    // at the same place. The second word of each pair stands for true.
    static constexpr std::array<std::array<const char*, 2>, 8> kWords = {{
        {"forward", "reversed"},
        {"single", "double"},
        {"out", "in"},
        {"forward_v", "reverse_v"},
        {"I", "F"},  // infinite, or finite with its bound following
        {"no_rotate", "rotate"},
        {"no_reflect", "reflect"},
        {"no_shear", "shear"},
    }};
    return kWords[static_cast<std::size_t>(m)][value ? 1 : 0];
}

// The meanings of the logicals of each record type, in order; a record may stop short of them.
std::vector<Meaning> MeaningsOf(std::string_view type) {
    using M = Meaning;
    // The type is the complete joined name, such as "cone-surface". For a face the tags false,
    // true, false become "forward double out". A type not listed here gets an empty list, and the
    // first logical in its records is then refused, since no word can be chosen for it.
    if (type == "face") return {M::Sense, M::Sides, M::Containment};
    if (type == "coedge" || type == "edge") return {M::Sense};
    if (type == "plane-surface" || type == "sphere-surface" || type == "torus-surface") {
        return {M::ReverseV, M::Interval, M::Interval, M::Interval, M::Interval};
    }
    if (type == "cone-surface")
        return {M::Interval, M::Interval, M::Sense, M::Interval, M::Interval, M::Interval, M::Interval};
    if (type == "straight-curve" || type == "ellipse-curve") return {M::Interval, M::Interval};
    if (type == "transform") return {M::Rotate, M::Reflect, M::Shear};
    return {};
}

void AppendNumber(std::string& out, double v) {
    char text[40];
    // Seventeen significant digits identify a double, so 19 lose nothing when the text is read
    // back: 0.5 prints as 0.5 and 0.1 as 0.1000000000000000056.
    std::snprintf(text, sizeof text, "%.19g", v);
    out += text;
}

}  // namespace

bool IsBinaryModelerData(std::string_view data) {
    for (std::string_view s : kSignatures) {
        // Data shorter than a signature gives a shorter substr and does not match, so empty input
        // returns false. Nothing after the signature is looked at.
        if (data.substr(0, kSignatureSize) == s) return true;
    }
    return false;
}

// available may reach past the modeler data; the result counts the bytes from the signature up to
// and including the end mark.
std::size_t BinaryModelerDataSize(const std::uint8_t* data, std::size_t available) {
    if (!IsBinaryModelerData(
            std::string_view(reinterpret_cast<const char*>(data), std::min(available, kSignatureSize)))) {
        Fail("a solid's binary modeler data does not start as such data does");
    }
    BinaryReader r(data, available);
    // Called to move the reader to the first record; the values are not needed here.
    ReadHeader(r);
    EndMark end;
    // Without an end mark the reader runs out of bytes and Next throws, so the loop ends either
    // way.
    while (!end.Seen(r.Next())) {}
    return r.position();
}

// Produces plain text with one record to a line, each closed by "#". The records are built first
// and the header is put in front afterwards, because its first line needs their number. The
// characters are not flipped here.
std::string ModelerTextFromBinary(std::string_view binary) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(binary.data());
    if (!IsBinaryModelerData(binary)) Fail("a solid's binary modeler data does not start as such data does");
    BinaryReader r(bytes, binary.size());
    const Header h = ReadHeader(r);

    std::string records;
    std::uint32_t count = 0;
    std::string type;               // the record's type name as far as read
    bool inType = true;             // the type name is still being read
    std::vector<Meaning> meanings;  // of the record's logicals
    std::size_t logical = 0;
    std::size_t recordStart = 0;
    bool joinName = false;  // the last token was a leading part of a name
    auto space = [&] {
        // Puts one space between values and none at the start of a line.
        if (!records.empty() && records.back() != '\n') records += ' ';
    };
    EndMark end;
    for (;;) {
        const Token t = r.Next();
        if (end.Seen(t)) {
            // The mark is recognized at its fourth part, when "End-of-ACIS-" has already been
            // appended as if it began a record. Cutting back to recordStart removes it.
            records.resize(recordStart);
            break;
        }
        if (inType && t.tag != kName && t.tag != kNamePart) Fail("a record of a solid's modeler data has no type");
        // Saved and cleared before the switch, so a leading part joins just the token right after
        // it. The parts "plane" and "surface" thus come out as "plane-surface" with no space.
        const bool joined = joinName;
        joinName = false;
        switch (t.tag) {
            case kName:
            case kNamePart: {
                // Type names and the names in subtypes alike: parts joined by '-'.
                if (!joined) space();
                records += t.text;
                if (inType) type += t.text;
                joinName = t.tag == kNamePart;
                if (joinName) {
                    records += '-';
                    if (inType) type += '-';
                } else if (inType) {
                    // Names that follow in the same record are values: they are written out but no
                    // longer change type, which selects the logicals' words and appears in error
                    // messages.
                    inType = false;
                    meanings = MeaningsOf(type);
                    logical = 0;
                }
                break;
            }
            case kByte:
            case kChar:
            case kShort:
            case kInt:
                space();
                records += std::to_string(t.integer);
                break;
            case kPointer:
                space();
                records += '$' + std::to_string(t.integer);
                break;
            case kFloat:
            case kDouble:
            case kDoubleToo:
                space();
                AppendNumber(records, t.values[0]);
                break;
            case kPosition:
            case kVector:
                for (double v : t.values) {
                    space();
                    AppendNumber(records, v);
                }
                break;
            case kString1:
            case kString2:
            case kString4:
                // The stored change of characters keeps only printable ASCII apart, and a line
                // ends a record.
                for (char c : t.text) {
                    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
                        Fail("the modeler data holds a text with characters its text form cannot carry");
                    }
                }
                space();
                // The length in front tells a reader where the text ends, so spaces within it do
                // no harm: "my part" becomes "@7 my part".
                records += '@' + std::to_string(t.text.size()) + ' ';
                records += t.text;
                break;
            case kTrue:
            case kFalse:
                // Raised for types without a list and for more logicals than the list has, since a
                // guessed word would give text that reads as a different shape.
                if (logical >= meanings.size()) {
                    Fail("the modeler data holds a logical in a \"" + type +
                         "\" record whose text form is not known here");
                }
                space();
                // The counter advances with each logical, so the nth logical of a record takes the
                // nth meaning of its type, whatever other values stand between them.
                records += WordFor(meanings[logical++], t.tag == kTrue);
                break;
            case kEnum:
                Fail("the modeler data holds a named value in a \"" + type +
                     "\" record whose text form is not known here");
            case kSubtypeStart:
                space();
                records += '{';
                break;
            case kSubtypeEnd:
                space();
                records += '}';
                break;
            case kEndOfRecord:
                space();
                records += "#\n";
                ++count;
                // From here on a new record begins, and this is the length to return to if it
                // proves to be the end mark. The type must be cleared as well, or the next name
                // would be added to this one.
                recordStart = records.size();
                type.clear();
                inType = true;
                break;
            default: break;
        }
    }

    // The second number is the count of records written, not the one stored in the header; the end
    // mark is not included.
    std::string text = std::to_string(h.version) + ' ' + std::to_string(count) + ' ' + std::to_string(h.bodies) + ' ' +
                       std::to_string(h.flags) + '\n';
    for (std::size_t i = 0; i < 3; ++i) {
        if (i) text += ' ';
        // Header strings have their length in front but no "@", unlike texts within records.
        text += std::to_string(h.strings[i].size()) + ' ';
        text += h.strings[i];
    }
    text += '\n';
    for (std::size_t i = 0; i < 3; ++i) {
        if (i) text += ' ';
        AppendNumber(text, h.numbers[i]);
    }
    text += '\n';
    return text + records;
}

namespace {

// The counterpart of BinaryReader: it gathers tags and little-endian values that the reader
// decodes to the same tokens.
class BinaryWriter {
public:
    std::string take() { return std::move(out_); }
    void raw(std::string_view bytes) { out_ += bytes; }
    void le(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void tag(Tag t) { out_ += static_cast<char>(t); }
    void number(double v) {
        // -0.0 compares equal to 0, so this test catches it and stores the positive zero.
        if (v == 0) v = 0.0;  // no "-0" in the text form read from it
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        le(bits, 8);
    }
    void text(Tag t, std::string_view s) {
        tag(t);
        // The length takes a single byte, as kString1 and both name tags have it, which covers
        // texts of up to 255 bytes.
        le(s.size(), 1);
        raw(s);
    }
    // A type name: its parts joined by '-' become leading parts and a last one.
    void name(std::string_view type) {
        for (std::size_t dash; (dash = type.find('-')) != std::string_view::npos; type.remove_prefix(dash + 1))
            text(kNamePart, type.substr(0, dash));
        // What remains after the last dash, or the whole name if it has none. "plane-surface" is
        // written as 0E 05 plane, then 0D 07 surface.
        text(kName, type);
    }

private:
    std::string out_;
};

}  // namespace

// Writes the parts in the order ReadHeader and Next expect them, with nothing going back to fill
// in a length or offset later. The signature chosen here goes with the ACIS spelling of the end
// mark below.
std::string ModelerBinary(const OdDbModelerData& data) {
    BinaryWriter w;
    w.raw(kSignatures[0]);
    w.le(data.version, 4);
    w.le(data.records.size(), 4);
    w.le(1, 4);  // bodies
    w.le(0, 4);  // flags
    for (const std::string* s : {&data.product, &data.modeler, &data.date}) w.text(kString1, *s);
    for (double v : {data.millimetresPerUnit, data.pointTolerance, data.normalTolerance}) {
        w.tag(kDouble);
        w.number(v);
    }
    for (const OdDbModelerRecord& r : data.records) {
        w.name(r.type);
        for (const OdDbModelerValue& v : r.values) {
            switch (v.kind) {
                case OdDbModelerValue::kPointer:
                case OdDbModelerValue::kInteger:
                    w.tag(v.kind == OdDbModelerValue::kPointer ? kPointer : kInt);
                    // Narrowed to 32 bits with its sign first, so -1 is stored as FF FF FF FF and
                    // the reader gives -1 again.
                    w.le(static_cast<std::uint32_t>(static_cast<std::int32_t>(v.integer)), 4);
                    break;
                case OdDbModelerValue::kDouble:
                    w.tag(kDouble);
                    w.number(v.xyz[0]);
                    break;
                case OdDbModelerValue::kPosition:
                case OdDbModelerValue::kVector:
                    w.tag(v.kind == OdDbModelerValue::kPosition ? kPosition : kVector);
                    for (double c : v.xyz) w.number(c);
                    break;
                // The tag is the whole value. Which word it becomes in text depends on its
                // position among the record's logicals, so their order in values must match
                // MeaningsOf.
                case OdDbModelerValue::kLogical: w.tag(v.truth ? kTrue : kFalse); break;
                case OdDbModelerValue::kText: w.text(kString1, v.word); break;
            }
        }
        w.tag(kEndOfRecord);
    }
    // No end-of-record tag follows: EndMark is complete at the last part, and
    // BinaryModelerDataSize ends exactly there.
    w.name("End-of-ACIS-data");
    return w.take();
}

std::string FlippedModelerText(std::string_view text) { return odDbFlippedModelerText(text); }

}  // namespace dwgio
