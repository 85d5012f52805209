#include "platform/drawingsdk/db/db_modeler_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void appendNumber(std::string& out, double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.19g", v == 0 ? 0.0 : v);  // no "-0"
    out += text;
}

}  // namespace

std::string odDbModelerText(const OdDbModelerData& data) {
    std::string out = std::to_string(data.version) + ' ' + std::to_string(data.records.size()) + " 1 0\n";
    bool first = true;
    for (const std::string* s : {&data.product, &data.modeler, &data.date}) {
        if (!first) out += ' ';
        first = false;
        out += std::to_string(s->size()) + ' ' + *s;
    }
    out += '\n';
    appendNumber(out, data.millimetresPerUnit);
    out += ' ';
    appendNumber(out, data.pointTolerance);
    out += ' ';
    appendNumber(out, data.normalTolerance);
    out += '\n';
    for (const OdDbModelerRecord& r : data.records) {
        out += r.type;
        for (const OdDbModelerValue& v : r.values) {
            out += ' ';
            switch (v.kind) {
                case OdDbModelerValue::kPointer: out += '$' + std::to_string(v.integer); break;
                case OdDbModelerValue::kInteger: out += std::to_string(v.integer); break;
                case OdDbModelerValue::kDouble: appendNumber(out, v.xyz[0]); break;
                case OdDbModelerValue::kPosition:
                case OdDbModelerValue::kVector:
                    for (int i = 0; i < 3; ++i) {
                        if (i) out += ' ';
                        appendNumber(out, v.xyz[static_cast<size_t>(i)]);
                    }
                    break;
                case OdDbModelerValue::kLogical: out += v.word; break;
                case OdDbModelerValue::kText: out += '@' + std::to_string(std::strlen(v.word)) + ' ' + v.word; break;
            }
        }
        out += " #\n";
    }
    return out;
}

std::string odDbFlippedModelerText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 32 && u < 127) c = static_cast<char>(159 - u);
    }
    return out;
}

void odDbWriteModelerTextGroups(OdDbDxfFiler& filer, std::string_view flippedText) {
    size_t pos = 0;
    while (pos < flippedText.size()) {
        size_t end = flippedText.find('\n', pos);
        if (end == std::string_view::npos) end = flippedText.size();
        std::string line;
        for (size_t i = pos; i < end; ++i) {
            const char c = flippedText[i];
            if (c == '^')
                line += "^ ";
            else if (static_cast<unsigned char>(c) < 32)
                line += '^', line += static_cast<char>(c + 64);
            else
                line += c;
        }
        std::string_view rest(line);
        int code = 1;
        do {
            size_t chunk = std::min<size_t>(rest.size(), 255);
            if (chunk < rest.size() && chunk > 1 && rest[chunk - 1] == '^') --chunk;
            filer.wrString(code, rest.substr(0, chunk));
            rest.remove_prefix(chunk);
            code = 3;
        } while (!rest.empty());
        pos = end + 1;
    }
}
