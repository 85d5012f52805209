/*
 * Holds the table of drawing types and builds or edits the desktop's text files from it.
 * MimePackageText and DesktopEntryText go through the whole table, while DrawingTypesFor picks the
 * entries that a command names. WithoutViewer takes the viewer out of a mimeapps.list text. The
 * functions work on strings alone; reading and writing files is left to the caller.
 */
#include "platform/programs/tessaly/file_types.h"

#include <sstream>

namespace velmora::programs {

const std::vector<DrawingType>& AllDrawingTypes() {
    static const std::vector<DrawingType> types = {
        {"dwg", "image/vnd.dwg", "DWG drawing"},
        {"dxf", "image/vnd.dxf", "DXF drawing"},
        {"dwf", "model/vnd.dwf", "DWF drawing"},
    };
    return types;
}

// All or nothing: "dwg,pdf" gives an empty list, not just DWG. An empty selection gives an empty
// list too. Spaces are not trimmed, so "dwg, dxf" is refused, and a type named twice is returned
// twice.
std::vector<DrawingType> DrawingTypesFor(const std::string& selection) {
    if (selection == "*") return AllDrawingTypes();
    std::vector<DrawingType> chosen;
    std::stringstream list(selection);
    for (std::string extension; std::getline(list, extension, ',');) {
        // Lower case first, then the dot goes, so ".DWG" matches "dwg".
        for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
        bool known = false;
        for (const auto& type : AllDrawingTypes()) {
            if (extension == type.extension) {
                chosen.push_back(type);
                known = true;
            }
        }
        if (!known) return {};
    }
    return chosen;
}

std::string MimePackageText() {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const auto& type : AllDrawingTypes()) {
        text += std::string("  <mime-type type=\"") + type.mimeType + "\">\n    <comment>" + type.comment +
                "</comment>\n    <glob pattern=\"*." + type.extension + "\"/>\n  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

std::string QuoteExecArgument(const std::string& argument) {
    // Inside double quotes '"', '`', '$' and '\' take a backslash; the desktop entry's own
    // string escaping then doubles every backslash.
    std::string quoted = "\"";
    for (char c : argument) {
        // Two backslashes reach the file: reading the entry's string turns them into one, which
        // then escapes the character inside the quotes. "$1" is written as "\\$1".
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
            quoted += c;
        } else if (c == '\\') {
            // One backslash becomes four: doubled for the quotes, then doubled again for the
            // string.
            quoted += "\\\\\\\\";
        } else if (c == '\n' || c == '\r') {
            // A line break would end the Exec line and start a new one in the entry, so it becomes
            // a space.
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string DesktopEntryText(const std::string& viewerPath) {
    std::string types;
    // Every type ends with ';', the last one too, as lists in desktop entries are written.
    for (const auto& type : AllDrawingTypes()) types += std::string(type.mimeType) + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=VelmoraCAD看图\n"
           "Comment=View and convert DWG, DXF and DWF drawings\n"
           // The viewer opens what its "doubleClickFile" verb names, one file a start; a later
           // start hands its file to the viewer already running.
           "Exec=" + QuoteExecArgument(viewerPath) + " doubleClickFile %f\n"
           "Terminal=false\n"
           "Categories=Graphics;Viewer;\n"
           "MimeType=" + types + "\n";
}

namespace {

// Takes off spaces and '\r' at the end only, so lines with Windows endings compare equal as well.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

// "type=a.desktop;b.desktop;" without velmora.desktop; empty when nothing is left.
std::string DropViewer(const std::string& key, const std::string& value) {
    std::stringstream entries(value);
    std::string kept;
    for (std::string entry; std::getline(entries, entry, ';');) {
        // "velmora.desktop;other.desktop;" keeps "other.desktop;", so other programs stay in their
        // order. Empty entries are dropped.
        if (!entry.empty() && entry != kDesktopEntryName) kept += entry + ";";
    }
    return kept.empty() ? std::string() : key + "=" + kept;
}

}  // namespace

// Goes through the text once and remembers the current section, because the same MIME type can be
// a key in several sections and only some of them may be edited.
std::string WithoutViewer(const std::string& mimeApps, const std::vector<DrawingType>& types, bool alsoAdded) {
    std::stringstream lines(mimeApps);
    std::string result, section;
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = Trimmed(line);
        if (!trimmed.empty() && trimmed.front() == '[') section = trimmed;
        const auto equals = trimmed.find('=');
        // Keys before the first section header are never edited, as section is still empty there.
        const bool edited = section == "[Default Applications]" || (alsoAdded && section == "[Added Associations]");
        if (edited && equals != std::string::npos) {
            const std::string key = trimmed.substr(0, equals);
            bool ours = false;
            for (const auto& type : types) ours = ours || key == type.mimeType;
            if (ours) {
                const std::string kept = DropViewer(key, trimmed.substr(equals + 1));
                // When the viewer was the only program, the whole line goes, rather than leaving a
                // key without a value.
                if (!kept.empty()) result += kept + "\n";
                continue;
            }
        }
        // The untrimmed line is written back, so spaces and '\r' survive. A last line without '\n'
        // gets one.
        result += line + "\n";
    }
    return result;
}

}  // namespace velmora::programs
