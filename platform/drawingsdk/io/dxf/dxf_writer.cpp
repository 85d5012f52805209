/*
 * Writes a database as an ASCII or binary DXF file. odDxfWrite() sets up a Sink and a filer for
 * the format, and DxfWriter walks the database section by section, sending groups to the filer,
 * which encodes them into the Sink. Where some groups must change for the version, a forwarding
 * filer is put between the two, for one object or for the whole run. Saving is not read-only:
 * header variables, the handle seed and block begin and end records may change in the database.
 */
#include "platform/drawingsdk/io/dxf/dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_modeler_records.h"
#include "platform/drawingsdk/io/common/built_solids.h"
#include "platform/drawingsdk/io/common/data_store.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/common/modeler_data.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dxf/dxf_group_reader.h"
#include "platform/drawingsdk/io/dxf/dxf_kind_aliases.h"
#include "platform/drawingsdk/io/dxf/dxf_left_out_references.h"
#include "platform/drawingsdk/io/dxf/dxf_text_codec.h"

namespace {

// Output collected in memory and handed to the stream in large pieces.
class Sink {
public:
    explicit Sink(OdStreamBuf& stream) : stream_(stream) { buffer_.reserve(kChunk + 1024); }
    // The destructor writes nothing out; what is left in the buffer reaches the stream only by a
    // final flush().
    ~Sink() = default;
    void put(const void* data, size_t n) {
        buffer_.append(static_cast<const char*>(data), n);
        if (buffer_.size() >= kChunk) flush();
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void flush() {
        if (!buffer_.empty()) stream_.putBytes(buffer_.data(), static_cast<uint32_t>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr size_t kChunk = 1 << 20;
    OdStreamBuf& stream_;
    std::string buffer_;
};

// Shared part of both formats: the version, the text encoding and the count of objects whose
// values had line breaks. The wrString() of each filer calls startGroup() and
// withParagraphBreaks() before anything is counted, so that the object number and kind are current
// when countBroken() uses them.
class FilerBase : public OdDbDxfFiler {
public:
    FilerBase(Sink& sink, OdDb::DwgVersion version) : sink_(sink), version_(version) {}
    OdDb::DwgVersion dwgVersion() const override { return version_; }
    // The line breaks of a one-line text go in caret notation in text and binary files alike.
    void wrOneLineText(int code, std::string_view utf8) override {
        if (utf8.find_first_of("\r\n") != std::string_view::npos) countBroken();
        OdDbDxfFiler::wrOneLineText(code, utf8);
    }

    // What the line breaks in values became, for the save's warnings.
    void warnLineBreaks(OdDbDatabase& database) const {
        if (!database.appServices()) return;
        for (const auto& [kind, count] : brokenValues_) {
            const bool mtext = kind == "MTEXT";
            database.appServices()->warning(
                "DXF", OdString::fromUtf8("line breaks in " + std::to_string(count) + " " + kind + " written as " +
                                          (mtext ? "paragraph breaks (\\P)" : "^J (caret notation)")));
        }
    }

protected:
    // A multi-line text's contents hold their line breaks as paragraph breaks.
    std::string_view withParagraphBreaks(int code, std::string_view utf8) {
        // A group 0 value becomes the current kind, and the strings that follow belong to it.
        if (code == 0) kind_ = utf8;
        if (kind_ != "MTEXT" || (code != 1 && code != 3) || utf8.find_first_of("\r\n") == std::string_view::npos)
            return utf8;
        paragraphs_.clear();
        for (size_t i = 0; i < utf8.size(); ++i) {
            // CR LF gives one break because the CR is skipped and the LF writes it: "a\r\nb"
            // becomes a\Pb. The returned view lasts until the next text that needs this buffer.
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
            if (utf8[i] == '\r' || utf8[i] == '\n')
                paragraphs_ += "\\P";
            else
                paragraphs_ += utf8[i];
        }
        countBroken();
        return paragraphs_;
    }
    void countBroken() {
        // One count per object, however many of its values hold breaks.
        if (countedObject_ == objectsStarted_) return;
        countedObject_ = objectsStarted_;
        ++brokenValues_[kind_];
    }
    void startGroup(int code) {
        if (code == 0) ++objectsStarted_;
    }

    // Text in the file's encoding: UTF-8 from AC1021 on, escapes before.
    std::string_view encode(std::string_view utf8) {
        // The result views either the argument or text_, which the next escaped string overwrites.
        // Pure ASCII is the same in both encodings and passes through uncopied.
        if (version_ >= OdDb::vAC21) return utf8;
        for (char c : utf8)
            if (static_cast<unsigned char>(c) >= 0x80) {
                dxfEscapeNonAscii(utf8, text_);
                return text_;
            }
        return utf8;
    }
    Sink& sink_;
    OdDb::DwgVersion version_;
    std::string text_;

private:
    std::string kind_;  // of the object being written
    std::string paragraphs_;
    std::map<std::string, int> brokenValues_;  // objects by kind
    size_t objectsStarted_ = 0;
    // The value of objectsStarted_ when an object was last counted; while the two are equal,
    // further breaks in the same object add nothing.
    size_t countedObject_ = 0;
};

class AsciiFiler : public FilerBase {
public:
    // Precisions 1 to 16 are used as significant digits. Anything else becomes 0, for which
    // wrDouble() writes the shortest digits that read back as the same double.
    AsciiFiler(Sink& sink, OdDb::DwgVersion version, int precision)
        : FilerBase(sink, version), precision_(precision >= 1 && precision < 17 ? precision : 0) {}

    void wrString(int code, std::string_view utf8) override {
        startGroup(code);
        writeCode(code);
        // Paragraph breaks are made before the control character test, or the line breaks of an
        // MTEXT would end up as ^J. The test asks for c >= 0 because UTF-8 bytes are negative
        // where char is signed.
        std::string_view text = encode(withParagraphBreaks(code, utf8));
        // A control character inside a value would end it early or be lost.
        if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 0 && c < 0x20 && c != '\t'; })) {
            if (dxfCaretEncode(text, caret_) > 0) countBroken();
            sink_.put(caret_);
        } else {
            sink_.put(text);
        }
        sink_.put("\n", 1);
    }
    void wrDouble(int code, double v) override {
        writeCode(code);
        char buf[40];
        std::to_chars_result r = precision_
                                     ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision_)
                                     : std::to_chars(buf, buf + sizeof buf, v);
        size_t n = static_cast<size_t>(r.ptr - buf);
        // A whole number gets .0 so that it still looks like a real: 5 is written as 5.0. A point
        // or an exponent already shows that, and the n covers inf and nan. The size test keeps
        // room for the two characters and the line feed.
        if (!std::memchr(buf, '.', n) && !std::memchr(buf, 'e', n) && !std::memchr(buf, 'n', n) && n + 2 < sizeof buf) {
            buf[n++] = '.';
            buf[n++] = '0';
        }
        buf[n++] = '\n';
        sink_.put(buf, n);
    }
    void wrInt16(int code, int16_t v) override { writeInt(code, v); }
    void wrInt32(int code, int32_t v) override { writeInt(code, v); }
    void wrInt64(int code, int64_t v) override { writeInt(code, v); }
    void wrBool(int code, bool v) override { writeInt(code, v ? 1 : 0); }
    void wrBinaryHex(int code, std::string_view hex) override { wrString(code, hex); }

private:
    void writeCode(int code) {
        char buf[16];
        int n = 0;
        auto r = std::to_chars(buf, buf + sizeof buf, code);
        int len = static_cast<int>(r.ptr - buf);
        char line[20];
        // Codes are padded to three places: 0 gets two spaces in front and 70 gets one, while 1001
        // stays as it is.
        for (int i = len; i < 3; ++i) line[n++] = ' ';
        std::memcpy(line + n, buf, static_cast<size_t>(len));
        n += len;
        line[n++] = '\n';
        sink_.put(line, static_cast<size_t>(n));
    }
    void writeInt(int code, int64_t v) {
        writeCode(code);
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        *r.ptr = '\n';
        sink_.put(buf, static_cast<size_t>(r.ptr - buf + 1));
    }
    int precision_;
    std::string caret_;
};

// Codes and values go out as bytes without separators, so a reader finds the next group only if
// each value has exactly the width its code implies.
class BinaryFiler : public FilerBase {
public:
    BinaryFiler(Sink& sink, OdDb::DwgVersion version) : FilerBase(sink, version) {}
    void wrString(int code, std::string_view utf8) override {
        startGroup(code);
        writeCode(code);
        std::string_view text = encode(withParagraphBreaks(code, utf8));
        // A zero byte ends the string, so one inside the text would make a reader take the rest
        // for groups; the text is cut there instead.
        size_t zero = text.find('\0');
        if (zero != std::string_view::npos) text = text.substr(0, zero);
        sink_.put(text);
        sink_.put("", 1);
    }
    void wrDouble(int code, double v) override {
        writeCode(code);
        sink_.put(&v, 8);
    }
    void wrInt16(int code, int16_t v) override { writeTyped(code, v); }
    void wrInt32(int code, int32_t v) override { writeTyped(code, v); }
    void wrInt64(int code, int64_t v) override { writeTyped(code, v); }
    void wrBool(int code, bool v) override { writeTyped(code, v ? 1 : 0); }
    void wrBinaryHex(int code, std::string_view hex) override {
        // Chunks of at most 127 bytes, as one group each.
        std::string bytes;
        // Two digits make a byte: 4F gives (4 << 4) | 15. The | 0x20 folds upper case letters to
        // lower case. The input must consist of hex digits.
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
            bytes.push_back(static_cast<char>((nibble(hex[i]) << 4) | nibble(hex[i + 1])));
        }
        size_t pos = 0;
        // The loop runs once even for empty input, so the group is still written, with length 0.
        // 300 bytes go out as 127, 127 and 46.
        do {
            size_t n = std::min<size_t>(bytes.size() - pos, 127);
            writeCode(code);
            uint8_t len = static_cast<uint8_t>(n);
            sink_.put(&len, 1);
            sink_.put(bytes.data() + pos, n);
            pos += n;
        } while (pos < bytes.size());
    }

private:
    void writeCode(int code) {
        // Low byte first: 1071 (0x042F) is written as 2F 04.
        uint8_t b[2] = {static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>((code >> 8) & 0xFF)};
        sink_.put(b, 2);
    }
    // Each group code has one binary width; the value is converted to it.
    void writeTyped(int code, int64_t v) {
        writeCode(code);
        // The width comes from the code and not from the write method called, so wrInt32() on a
        // 16-bit code writes two bytes and keeps only the low 16 bits. Using the caller's width
        // would throw a reader off for the groups after it.
        switch (odDxfCodeType(code)) {
            case OdDxfType::kInt16: {
                int16_t x = static_cast<int16_t>(v);
                sink_.put(&x, 2);
                break;
            }
            case OdDxfType::kInt32: {
                int32_t x = static_cast<int32_t>(v);
                sink_.put(&x, 4);
                break;
            }
            case OdDxfType::kInt64: sink_.put(&v, 8); break;
            case OdDxfType::kBool: {
                uint8_t x = v ? 1 : 0;
                sink_.put(&x, 1);
                break;
            }
            case OdDxfType::kDouble: {
                double d = static_cast<double>(v);
                sink_.put(&d, 8);
                break;
            }
            default: {
                std::string s = std::to_string(v);
                sink_.put(s);
                sink_.put("", 1);
                break;
            }
        }
    }
};

// Passes every group on to another filer; those that change some groups override their writes.
class ForwardingFiler : public OdDbDxfFiler {
public:
    explicit ForwardingFiler(OdDbDxfFiler& out) : out_(out) {}
    OdDb::DwgVersion dwgVersion() const override { return out_.dwgVersion(); }
    void wrString(int code, std::string_view utf8) override { out_.wrString(code, utf8); }
    void wrDouble(int code, double value) override { out_.wrDouble(code, value); }
    void wrInt16(int code, int16_t value) override { out_.wrInt16(code, value); }
    void wrInt32(int code, int32_t value) override { out_.wrInt32(code, value); }
    void wrInt64(int code, int64_t value) override { out_.wrInt64(code, value); }
    void wrBool(int code, bool value) override { out_.wrBool(code, value); }
    void wrBinaryHex(int code, std::string_view hex) override { out_.wrBinaryHex(code, hex); }
    // Forwarded as a call of its own, because FilerBase counts line breaks in its override.
    void wrOneLineText(int code, std::string_view utf8) override { out_.wrOneLineText(code, utf8); }

protected:
    OdDbDxfFiler& out_;
};

// Passes an entity's groups on, adding the text form of its modeler data after the modeler
// subclass marker: for solids whose binary data the version has no place for.
class ModelerTextFiler : public ForwardingFiler {
public:
    ModelerTextFiler(OdDbDxfFiler& out, const std::string& flippedText) : ForwardingFiler(out), text_(flippedText) {}
    void wrString(int code, std::string_view utf8) override {
        // The marker goes out first: the text groups belong to the subclass it opens and stand
        // ahead of the object's remaining groups.
        out_.wrString(code, utf8);
        if (code == 100 && utf8 == "AcDbModelerGeometry") writeText();
    }

private:
    void writeText() {
        out_.wrInt16(70, 1);
        odDbWriteModelerTextGroups(out_, text_);
    }
    // Refers to the string held in DxfWriter's modelerTexts_, which must stay in place while the
    // entity is written.
    const std::string& text_;
};

// Passes an object's groups on under the name its kind has in the version's files.
class AliasFiler : public ForwardingFiler {
public:
    AliasFiler(OdDbDxfFiler& out, const DxfKindAlias& alias) : ForwardingFiler(out), alias_(alias) {}
    void wrString(int code, std::string_view utf8) override {
        // Code and value must both match, so the same word in another group, such as a text value,
        // is left alone.
        const bool renamed = (code == 0 && utf8 == alias_.name) || (code == 100 && utf8 == alias_.marker);
        out_.wrString(code, renamed ? alias_.fileName : utf8);
    }

private:
    const DxfKindAlias& alias_;
};

// Null when the id opens nothing or the object is of another class; the cast is made only after
// the class test.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id) {
    OdDbObjectPtr obj = id.openObject();
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}

// Objects of kinds the version's DXF files have no place for: before AC1021, suns.
std::unordered_set<uint64_t> objectsLeftOut(OdDbDatabase& db, OdDb::DwgVersion version) {
    std::unordered_set<uint64_t> out;
    if (version >= OdDb::vAC21) return out;
    // Handles are gathered before anything is written, since a reference may come earlier in the
    // file than the object it names.
    db.forEachObject([&](const OdDbObjectId& id) {
        if (id.isErased()) return;
        // Suns are kept under their own name, as proxies.
        OdDbObjectPtr o = id.openObject();
        if (o && o->isKindOf(OdDbProxyObject::desc()) && o->dxfName() == OdString(L"SUN"))
            out.insert(id.getHandle().value());
    });
    return out;
}

// Produces the sections in file order. It keeps references to the database, the filer and the
// left-out set, which must outlive it.
class DxfWriter {
public:
    DxfWriter(OdDbDatabase& db, OdDbDxfFiler& out, OdDb::DwgVersion version,
              const std::unordered_set<uint64_t>& leftOut)
        : db_(db), out_(out), version_(version), leftOut_(leftOut) {}

    void run() {
        // Has to come before the blocks and entities, because writeEntity() looks entities up in
        // the map filled here.
        if (version_ < OdDb::vAC27) modelerTexts();
        writeHeader();
        writeClasses();
        writeTables();
        writeBlocks();
        writeEntities();
        writeObjects();
        // Decided before the loop below: on success this has already written an ACDSDATA section,
        // and the kept one must be skipped or the file would hold two. Otherwise the kept one goes
        // out unchanged.
        const bool builtStore = version_ >= OdDb::vAC27 && writeStoreWithBuiltSolids();
        for (const auto& section : db_.keptSections()) {
            // Data of another release (such as its modeler history) only travels to the same release;
            // the data store (binary modeler data, also that of older DWG files' solids) has one
            // form from AC1027 on.
            const bool sameStore = section.name == "ACDSDATA" && version_ >= OdDb::vAC27;
            // An AC1027 drawing saved as AC1032 keeps its thumbnail and data store and loses the
            // other kept sections; saved as AC1018 it keeps the thumbnail alone.
            if (section.name != "THUMBNAILIMAGE" && !sameStore && version_ != db_.originalFileVersion()) continue;
            if (section.name == "ACDSDATA" && builtStore) continue;
            out_.wrString(0, std::string_view("SECTION"));
            out_.wrString(2, std::string_view(section.name));
            for (const auto& g : section.groups) out_.wrKept(g);
            out_.wrString(0, std::string_view("ENDSEC"));
        }
        out_.wrString(0, std::string_view("EOF"));
    }

private:
    void begin(const char* name) {
        out_.wrString(0, std::string_view("SECTION"));
        out_.wrString(2, std::string_view(name));
    }
    void end() { out_.wrString(0, std::string_view("ENDSEC")); }

    void writeHeader() {
        begin("HEADER");
        OdDbHeader& h = db_.header();
        // These values are set in the database's own header and remain there after the save.
        h.setString("$ACADVER", odDbVersionName(version_));
        h.setString("$HANDSEED", db_.handseed().ascii());
        if (!h.find("$DWGCODEPAGE")) h.setDefault("$DWGCODEPAGE");
        for (const auto& var : h.variables()) {
            out_.wrString(9, std::string_view(var.name));
            for (const auto& g : var.groups) out_.wrKept(g);
        }
        end();
    }

    void writeClasses() {
        begin("CLASSES");
        for (const auto& c : db_.dxfClasses()) {
            out_.wrString(0, std::string_view("CLASS"));
            const std::string name = c.dxfName.toUtf8();
            const DxfKindAlias* alias = dxfAliasInVersion(name, version_);
            // The class must carry the same name that AliasFiler gives its objects, or the two
            // would not match up in the file.
            out_.wrString(1, alias ? alias->fileName : std::string_view(name));
            out_.wrString(2, c.cppName);
            out_.wrString(3, c.appName);
            out_.wrInt32(90, c.proxyFlags);
            // The instance count is written only from AC1018 on.
            if (version_ >= OdDb::vAC18) out_.wrInt32(91, c.instanceCount);
            out_.wrInt16(280, c.wasProxy ? 1 : 0);
            out_.wrInt16(281, c.isEntity ? 1 : 0);
        }
        end();
    }

    void writeTables() {
        begin("TABLES");
        for (const OdDbObjectId& id : {db_.getViewportTableId(), db_.getLinetypeTableId(), db_.getLayerTableId(),
                                       db_.getTextStyleTableId(), db_.getViewTableId(), db_.getUCSTableId(),
                                       db_.getRegAppTableId(), db_.getDimStyleTableId(), db_.getBlockTableId()}) {
            OdSmartPtr<OdDbSymbolTable> table = openAs<OdDbSymbolTable>(id);
            // A table that does not open is left out whole, so no ENDTAB stands without its table.
            // Otherwise the records follow their table directly and ENDTAB closes them.
            if (!table) continue;
            odDbDxfOutObject(table.get(), out_);
            for (const OdDbObjectId& rid : table->recordIds())
                if (OdDbObjectPtr rec = rid.openObject()) odDbDxfOutObject(rec.get(), out_);
            out_.wrString(0, std::string_view("ENDTAB"));
        }
        end();
    }

    // From AC1027 on solids built here keep their modeler data in the data store, beside what the
    // drawing kept there. False when there are none (or the kept store cannot take them).
    bool writeStoreWithBuiltSolids() {
        dwgio::DataStore store;
        // Only the first kept ACDSDATA section is read; without one the store starts empty.
        for (const auto& section : db_.keptSections()) {
            if (section.name != "ACDSDATA") continue;
            try {
                store = dwgio::DataStoreFromGroups(section.groups);
            } catch (const dwgio::DwgReadError&) {
                return false;
            }
            break;
        }
        // Nothing has been written up to here, so returning false, now or for an unreadable store,
        // lets run() copy the kept section as it is.
        if (dwgio::AddBuiltSolids(db_, store) == 0) return false;
        begin("ACDSDATA");
        dwgio::WriteDataStoreGroups(store, out_);
        end();
        return true;
    }

    // Before AC1027 solids carry their modeler data as text: the binary data kept in the data
    // store (from a drawing of a later version) is turned into it where the text form is known.
    void modelerTexts() {
        for (const auto& section : db_.keptSections()) {
            if (section.name != "ACDSDATA") continue;
            dwgio::DataStore store;
            try {
                store = dwgio::DataStoreFromGroups(section.groups);
            } catch (const dwgio::DwgReadError&) {
                continue;
            }
            size_t dropped = 0;
            for (const dwgio::DsRecord& r : store.records) {
                // A record is used only if its handle leads to an entity and its data is binary;
                // others are passed over and not counted as dropped.
                OdDbObjectPtr o = db_.getOdDbObjectId(OdDbHandle(r.handle)).openObject();
                if (!o || !o->isKindOf(OdDbEntity::desc()) || !dwgio::IsBinaryModelerData(r.data)) continue;
                try {
                    // Keyed by the entity's handle, which writeEntity() uses for its lookup. Data
                    // that cannot be turned into text is counted for the warning, and its entity
                    // is later written without this text.
                    modelerTexts_[r.handle] = dwgio::FlippedModelerText(dwgio::ModelerTextFromBinary(r.data));
                } catch (const dwgio::DwgReadError&) {
                    ++dropped;
                }
            }
            if (dropped && db_.appServices()) {
                db_.appServices()->warning("DXF",
                                           OdString::fromUtf8("the binary modeler data of " + std::to_string(dropped) +
                                                              " solids, regions or surfaces left out: DXF " +
                                                              odDbVersionName(version_) + " cannot hold it"));
            }
        }
    }

    void writeEntity(const OdDbObjectId& id) {
        OdDbObjectPtr obj = id.openObject();
        if (!obj) return;
        // The map has entries only below AC1027, so later versions take the plain path.
        if (auto text = modelerTexts_.find(obj->objectId().getHandle().value()); text != modelerTexts_.end()) {
            ModelerTextFiler filer(out_, text->second);
            odDbDxfOutObject(obj.get(), filer);
            return;
        }
        odDbDxfOutObject(obj.get(), out_);
        std::vector<OdDbObjectId> children;
        OdDbObjectId seqend;
        // Vertices and attributes are objects of their own in DXF: they follow their owner
        // directly, and SEQEND closes the run.
        if (obj->isKindOf(OdDbHeavyPolyline::desc())) {
            auto* poly = static_cast<OdDbHeavyPolyline*>(obj.get());
            children = poly->vertexIds();
            seqend = poly->seqendId();
        } else if (obj->isKindOf(OdDbBlockReference::desc())) {
            auto* ref = static_cast<OdDbBlockReference*>(obj.get());
            children = ref->attributeIds();
            seqend = ref->seqendId();
            // A block reference without attributes starts no sequence, so no SEQEND follows. A
            // polyline gets one even when it has no vertices.
            if (children.empty()) return;
        } else {
            return;
        }
        for (const auto& c : children)
            if (OdDbObjectPtr child = c.openObject()) odDbDxfOutObject(child.get(), out_);
        if (OdDbObjectPtr s = seqend.openObject()) {
            odDbDxfOutObject(s.get(), out_);
        } else {
            // A sequence always ends with SEQEND; one made up for the file has a new handle.
            out_.wrString(0, std::string_view("SEQEND"));
            out_.wrHandle(5, db_.handseed());
            db_.setHandseed(OdDbHandle(db_.handseed().value() + 1));
            out_.wrObjectId(330, id);
            out_.wrString(100, std::string_view("AcDbEntity"));
            out_.wrString(8, std::string_view("0"));
        }
    }

    void writeBlocks() {
        begin("BLOCKS");
        OdSmartPtr<OdDbBlockTable> blocks = openAs<OdDbBlockTable>(db_.getBlockTableId());
        for (const OdDbObjectId& id : blocks->recordIds()) {
            OdSmartPtr<OdDbBlockTableRecord> btr = openAs<OdDbBlockTableRecord>(id);
            if (!btr) continue;
            // Must come before the begin and end ids are read below, since the records may not
            // exist until then.
            btr->ensureBlockBeginEnd();
            if (OdDbObjectPtr b = btr->blockBeginId().openObject()) odDbDxfOutObject(b.get(), out_);
            // These two blocks get only their begin and end here. Their entities are written by
            // writeEntities(), and writing them here as well would put them in the file twice.
            // Paper spaces of other layouts have other names and keep their entities in this
            // section.
            bool inEntitiesSection =
                btr->isModelSpace() || btr->getName().iCompare(OdDbBlockTableRecord::paperSpaceStr()) == 0;
            if (!inEntitiesSection)
                for (const OdDbObjectId& e : btr->entityIds()) writeEntity(e);
            if (OdDbObjectPtr e = btr->blockEndId().openObject()) odDbDxfOutObject(e.get(), out_);
        }
        end();
    }

    void writeEntities() {
        begin("ENTITIES");
        // The same two spaces that writeBlocks() leaves without contents. Their entities also go
        // through writeEntity(), so vertices, attributes and modeler text are handled alike in
        // both sections.
        for (const OdDbObjectId& spaceId : {db_.getModelSpaceId(), db_.getPaperSpaceId()}) {
            OdSmartPtr<OdDbBlockTableRecord> space = openAs<OdDbBlockTableRecord>(spaceId);
            if (!space) continue;
            for (const OdDbObjectId& e : space->entityIds()) writeEntity(e);
        }
        end();
    }

    void writeObjects() {
        begin("OBJECTS");
        OdDbObjectId root = db_.getNamedObjectsDictionaryId();
        // DXF expects the named objects dictionary to be the first object, so it is written ahead
        // of the walk and skipped during it.
        if (OdDbObjectPtr r = root.openObject()) odDbDxfOutObject(r.get(), out_);
        db_.forEachObject([&](const OdDbObjectId& id) {
            if (id == root || id.isErased()) return;
            OdDbObjectPtr obj = id.openObject();
            // Entities, symbol tables and their records belong to the earlier sections.
            if (!obj || obj->isKindOf(OdDbEntity::desc()) || obj->isKindOf(OdDbSymbolTable::desc()) ||
                obj->isKindOf(OdDbSymbolTableRecord::desc()))
                return;
            if (obj->isKindOf(OdDbProxyObject::desc()) && !static_cast<OdDbProxyObject*>(obj.get())->hasDxfForm())
                return;
            // The same set drives the reference filter in writeDxf(), so an object skipped here
            // and the references to it are judged alike.
            if (leftOut_.count(id.getHandle().value())) return;
            if (const DxfKindAlias* alias = dxfAliasInVersion(obj->dxfName().toUtf8(), version_)) {
                AliasFiler filer(out_, *alias);
                odDbDxfOutObject(obj.get(), filer);
                return;
            }
            odDbDxfOutObject(obj.get(), out_);
        });
        end();
    }

    OdDbDatabase& db_;
    OdDbDxfFiler& out_;
    OdDb::DwgVersion version_;
    const std::unordered_set<uint64_t>& leftOut_;
    // Filled by modelerTexts() for versions before AC1027 and empty from then on.
    std::unordered_map<uint64_t, std::string> modelerTexts_;  // by handle
};

// References to objects left out go with them.
void writeDxf(OdDbDatabase& database, OdDbDxfFiler& filer, OdDb::DwgVersion version) {
    const std::unordered_set<uint64_t> leftOut = objectsLeftOut(database, version);
    // Only a save with something to leave out goes through the filter; otherwise groups pass
    // straight to the filer.
    if (leftOut.empty()) {
        DxfWriter(database, filer, version, leftOut).run();
        return;
    }
    DxfLeftOutReferences filtered(filer, leftOut);
    DxfWriter(database, filtered, version, leftOut).run();
    filtered.flushLabel();
}

}  // namespace

// Runs the whole save. The binary sentinel must be the first bytes of the file, and precision
// matters to the ASCII form alone. The warnings come after the walk, when the counts are complete,
// and the flush comes last because Sink does not flush when destroyed.
void odDxfWrite(OdDbDatabase& database, OdStreamBuf& stream, bool binary, OdDb::DwgVersion version, int precision) {
    Sink sink(stream);
    if (binary) {
        sink.put(kDxfBinarySentinel, kDxfBinarySentinelSize);
        BinaryFiler filer(sink, version);
        writeDxf(database, filer, version);
        filer.warnLineBreaks(database);
    } else {
        AsciiFiler filer(sink, version, precision);
        writeDxf(database, filer, version);
        filer.warnLineBreaks(database);
    }
    sink.flush();
}
