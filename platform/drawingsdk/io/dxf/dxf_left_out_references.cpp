/*
 * Groups go on to the wrapped filer at once, except that a label waits for the group after it: a
 * left-out reference there drops both, anything else writes the label first, so order is kept. A
 * label that comes last stays held until the caller calls flushLabel.
 */
#include "platform/drawingsdk/io/dxf/dxf_left_out_references.h"

#include "platform/drawingsdk/db/db_handle.h"

namespace {

// Upper bounds are exclusive: 369 is a reference, 370 (a lineweight) is not.
bool isReference(int code) { return (code >= 330 && code < 370) || (code >= 390 && code < 400) || code == 1005; }

// Dictionary entries are named by a group 3, items of extended records by a group 102 (which
// also opens and closes groups of an application, such as reactors: those are no labels).
bool isLabel(int code, std::string_view text) {
    return code == 3 || (code == 102 && !text.starts_with('{') && text != "}");
}

}  // namespace

void DxfLeftOutReferences::wrString(int code, std::string_view utf8) {
    if (isReference(code)) {
        OdDbHandle handle;
        if (OdDbHandle::parse(utf8, handle) && leftOut_.count(handle.value())) {
            // A second left-out reference in a row finds no label and drops only itself.
            label_.reset();
            return;
        }
    }
    flushLabel();
    if (isLabel(code, utf8)) {
        label_.emplace(code, std::string(utf8));
        return;
    }
    out_.wrString(code, utf8);
}

void DxfLeftOutReferences::flushLabel() {
    if (!label_) return;
    const auto [code, text] = std::move(*label_);
    label_.reset();
    // Goes to out_ directly, since this class's own wrString would hold the label again.
    out_.wrString(code, std::string_view(text));
}

// Neither this nor the writers below check for references, so a handle must come through wrString
// to be left out.
void DxfLeftOutReferences::wrDouble(int code, double value) {
    flushLabel();
    out_.wrDouble(code, value);
}
void DxfLeftOutReferences::wrInt16(int code, int16_t value) {
    flushLabel();
    out_.wrInt16(code, value);
}
void DxfLeftOutReferences::wrInt32(int code, int32_t value) {
    flushLabel();
    out_.wrInt32(code, value);
}
void DxfLeftOutReferences::wrInt64(int code, int64_t value) {
    flushLabel();
    out_.wrInt64(code, value);
}
void DxfLeftOutReferences::wrBool(int code, bool value) {
    flushLabel();
    out_.wrBool(code, value);
}
void DxfLeftOutReferences::wrBinaryHex(int code, std::string_view hex) {
    flushLabel();
    out_.wrBinaryHex(code, hex);
}
void DxfLeftOutReferences::wrOneLineText(int code, std::string_view utf8) {
    flushLabel();
    out_.wrOneLineText(code, utf8);
}
