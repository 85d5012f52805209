/*
 * Translates the drawing properties between the summary info section of a DWG file and the groups
 * of the DWGPROPS record that holds them in the database. On reading, KeepDrawingProperties has
 * SummaryInfoRecordGroups decode the section into binary DXF groups, feeds those to the DXF
 * reading of an Xrecord and puts it in the named objects dictionary. SummaryInfoSection turns such
 * groups back into section bytes. The section does not name its fields, so both directions rely on
 * the same fixed order: eight strings, three times, a count, the custom pairs.
 */
#include "platform/drawingsdk/io/dwg/sections/summary_info.h"

#include <algorithm>
#include <cmath>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/io/dwg/container/code_page.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/io/dxf/dxf_group_reader.h"

namespace dwgio {
namespace {

// Strings are a 16-bit length (terminator included) and code-page bytes, or UTF-16 units from
// AC1021 on.
std::wstring ReadString(DwgBitReader& r, DwgVersion version, const TextDecoder& decoder) {
    const std::uint16_t length = static_cast<std::uint16_t>(r.RS());
    std::wstring text;
    if (version >= DwgVersion::R2007) {
        // Checked before the vector is sized, so a damaged length cannot demand units the section
        // does not have.
        if (length > r.remaining() / 16) Fail("the summary info is damaged");
        std::vector<std::uint16_t> units(length);
        for (auto& u : units) u = static_cast<std::uint16_t>(r.RS());
        text = WideFromUtf16(units.data(), units.size());
    } else {
        if (length > r.remaining() / 8) Fail("the summary info is damaged");
        text = decoder.Decode(r.rawBytes(length));
    }
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// Days and milliseconds as fractional days (a Julian date for the time stamps).
double ReadDays(DwgBitReader& r) {
    // Both numbers are taken as unsigned. 2460000 days and 43200000 milliseconds give 2460000.5.
    const double days = static_cast<std::uint32_t>(r.RL());
    const double milliseconds = static_cast<std::uint32_t>(r.RL());
    return days + milliseconds / 86400000.0;
}

void WriteString(DwgBitWriter& w, std::wstring_view text, DwgVersion version, const TextEncoder& encoder) {
    if (version >= DwgVersion::R2007) {
        std::vector<std::uint16_t> units = Utf16FromWide(text);
        // Leaves room for the terminator: the length written is at most 0xFFFF and fits its 16
        // bits. An empty text becomes a length of 1 and a zero.
        units.resize(std::min<std::size_t>(units.size(), 0xFFFE));
        units.push_back(0);
        w.RS(static_cast<std::int16_t>(units.size()));
        for (std::uint16_t u : units) w.RS(static_cast<std::int16_t>(u));
        return;
    }
    std::string bytes = encoder.Encode(text);
    bytes.resize(std::min<std::size_t>(bytes.size(), 0xFFFE));
    bytes.push_back('\0');
    w.RS(static_cast<std::int16_t>(bytes.size()));
    w.rawBytes(bytes.data(), bytes.size());
}

void WriteDays(DwgBitWriter& w, double days) {
    // Written as a negation so that NaN fails as well; the upper limit keeps the value within 32
    // bits.
    if (!(days >= 0) || days > 4.0e9) days = 0;
    auto whole = static_cast<std::uint32_t>(days);
    auto milliseconds = static_cast<std::uint32_t>(std::llround((days - whole) * 86400000.0));
    // Rounding can reach a full day: 1.9999999999 gives 86400000 milliseconds, carried over to 2
    // days and 0.
    if (milliseconds >= 86400000u) {
        ++whole;
        milliseconds -= 86400000u;
    }
    w.RL(static_cast<std::int32_t>(whole));
    w.RL(static_cast<std::int32_t>(milliseconds));
}

}  // namespace

std::vector<std::uint8_t> SummaryInfoSection(const CapturedGroup* begin, const CapturedGroup* end, DwgVersion version,
                                             const TextEncoder& encoder) {
    std::wstring fields[8];  // title, subject, author, keywords, comments, saved by, revision, hyperlink base
    double times[3] = {0, 0, 0};
    std::vector<std::pair<std::wstring, std::wstring>> custom;
    auto addCustom = [&](const std::string& utf8) {
        const std::wstring text = odUtf8ToWide(utf8);
        // Split at the first equals sign, so A=B=C is the name A with the value B=C. A lone = is
        // the filler of an unused group and is dropped; text without one becomes a name with an
        // empty value.
        const std::size_t split = text.find(L'=');
        if (split == std::wstring::npos)
            custom.emplace_back(text, std::wstring());
        else if (text != L"=")
            custom.emplace_back(text.substr(0, split), text.substr(split + 1));
    };
    // The first group 1 is the record's cookie, the second the hyperlink base; custom properties
    // beyond the ten of groups 300 to 309 follow as further groups 1.
    int ones = 0;
    for (const CapturedGroup* g = begin; g != end; ++g) {
        switch (g->code) {
            case 1:
                if (++ones == 2)
                    fields[7] = odUtf8ToWide(g->text);
                else if (ones > 2)
                    addCustom(g->text);
                break;
            case 2: fields[0] = odUtf8ToWide(g->text); break;
            case 3: fields[1] = odUtf8ToWide(g->text); break;
            case 4: fields[2] = odUtf8ToWide(g->text); break;
            // Groups 6 and 7 stand crosswise to the section: 7 holds the keywords, which precede
            // the comments of 6.
            case 7: fields[3] = odUtf8ToWide(g->text); break;
            case 6: fields[4] = odUtf8ToWide(g->text); break;
            case 8: fields[5] = odUtf8ToWide(g->text); break;
            case 9: fields[6] = odUtf8ToWide(g->text); break;
            case 40:
            case 41:
            case 42: times[g->code - 40] = g->real; break;
            default:
                if (g->code >= 300 && g->code <= 309) addCustom(g->text);
        }
    }
    DwgBitWriter w(version);
    for (const std::wstring& f : fields) WriteString(w, f, version, encoder);
    for (double t : times) WriteDays(w, t);
    // The loop stops at the same 0x7FFF, so the count and the pairs written agree.
    w.RS(static_cast<std::int16_t>(std::min<std::size_t>(custom.size(), 0x7FFF)));
    for (std::size_t i = 0; i < custom.size() && i < 0x7FFF; ++i) {
        WriteString(w, custom[i].first, version, encoder);
        WriteString(w, custom[i].second, version, encoder);
    }
    w.RL(0);
    w.RL(0);
    return w.release();
}

std::string SummaryInfoRecordGroups(const std::vector<std::uint8_t>& section, DwgVersion version,
                                    const TextDecoder& decoder) {
    if (section.empty() || version < DwgVersion::R2004) return {};
    std::string out;
    try {
        DwgBitReader r(section.data(), section.size(), version);
        std::wstring fields[8];  // title, subject, author, keywords, comments, saved by, revision, hyperlink base
        for (auto& f : fields) f = ReadString(r, version, decoder);
        // Declarators are evaluated from left to right, so these three reads follow the stream.
        const double editing = ReadDays(r), created = ReadDays(r), modified = ReadDays(r);
        const std::uint16_t count = static_cast<std::uint16_t>(r.RS());
        std::vector<std::wstring> custom;
        for (std::uint16_t i = 0; i < count; ++i) {
            // The name is read in a statement of its own, as the operands of + have no fixed
            // order.
            std::wstring name = ReadString(r, version, decoder);
            custom.push_back(name + L"=" + ReadString(r, version, decoder));
        }
        DxfGroupWriter w(out);
        w.ascii(100, "AcDbXrecord");
        w.integer(280, 1);
        w.ascii(1, "DWGPROPS COOKIE");
        w.text(2, fields[0]);
        w.text(3, fields[1]);
        w.text(4, fields[2]);
        w.text(6, fields[4]);
        w.text(7, fields[3]);
        w.text(8, fields[5]);
        w.text(9, fields[6]);
        // Ten custom properties have groups of their own; group 90 counts the further ones,
        // which follow as text.
        for (int i = 0; i < 10; ++i) w.text(300 + i, i < static_cast<int>(custom.size()) ? custom[i] : L"=");
        w.real(40, editing);
        w.real(41, created);
        w.real(42, modified);
        // This must be the second group 1 of the record: SummaryInfoSection takes it for the
        // hyperlink base and further ones for custom properties.
        w.text(1, fields[7]);
        // 12 properties leave 2 here, listed as groups 1 after the count.
        const std::size_t more = custom.size() > 10 ? custom.size() - 10 : 0;
        w.integer(90, static_cast<std::int32_t>(more));
        for (std::size_t i = 10; i < custom.size(); ++i) w.text(1, custom[i]);
        w.ascii(0, "EOF");
    } catch (const DwgReadError&) {
        // Groups written before the damage was found are dropped, so no partial record is handed
        // on.
        return {};
    }
    return out;
}

void KeepDrawingProperties(OdDbDatabase& database, const DwgReadResult& result) {
    const CodePageDecoder decoder(result.codePage);
    const std::string groups = SummaryInfoRecordGroups(result.summaryInfo, result.version, decoder);
    if (groups.empty()) return;
    OdDbObjectPtr root = database.getNamedObjectsDictionaryId().openObject(OdDb::kForWrite);
    if (!root || !root->isKindOf(OdDbDictionary::desc())) return;
    auto* dictionary = static_cast<OdDbDictionary*>(root.get());
    // A record already in the dictionary wins over the section.
    if (dictionary->has(L"DWGPROPS")) return;
    // The groups carry no sentinel of their own; with it in front they form a binary DXF stream.
    std::string stream(kBinaryDxfSentinel, sizeof kBinaryDxfSentinel);
    stream += groups;
    auto reader = DxfGroupReader::create(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    // The drawing's code page was used up in decoding the section; the texts of these groups are
    // read as UTF-8.
    reader->decoder().setUtf8();
    OdDbDxfReadContext context(database);
    OdSmartPtr<OdDbXrecord> record = OdDbXrecord::createObject();
    odDbDxfInObject(record.get(), *reader, context);
    dictionary->setAt(L"DWGPROPS", record.get());
}

}  // namespace dwgio
