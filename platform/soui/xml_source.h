#pragma once
// A parsed layout or definition file that remembers where it came from, so messages about it
// can name the file and the line.

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace SOUI {

class SXmlSource {
public:
    // Null with "file:line: reason" in `error` when the text is not well-formed XML.
    static std::unique_ptr<SXmlSource> Parse(std::wstring origin, std::string text, std::wstring& error);

    const pugi::xml_document& doc() const { return doc_; }
    const std::wstring& origin() const { return origin_; }
    // "file:line" of a node of this document.
    std::wstring Where(pugi::xml_node node) const;

private:
    int LineAt(std::ptrdiff_t offset) const;

    std::wstring origin_;
    std::string text_;
    pugi::xml_document doc_;
};

}  // namespace SOUI
