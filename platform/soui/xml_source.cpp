/*
 * Parses XML text with pugixml and turns the byte offsets it reports, for a parse error or a node,
 * into one-based lines of the kept text.
 */
#include "platform/soui/xml_source.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"

namespace SOUI {

std::unique_ptr<SXmlSource> SXmlSource::Parse(std::wstring origin, std::string text, std::wstring& error) {
    auto source = std::unique_ptr<SXmlSource>(new SXmlSource);
    source->origin_ = std::move(origin);
    source->text_ = std::move(text);
    // load_buffer parses a copy of its own, so text_ keeps the line breaks LineAt counts.
    const auto result = source->doc_.load_buffer(source->text_.data(), source->text_.size(),
                                                 pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        error = source->origin_ + L":" + std::to_wstring(source->LineAt(result.offset)) + L": " +
                FromUtf8(result.description());
        return nullptr;
    }
    return source;
}

int SXmlSource::LineAt(std::ptrdiff_t offset) const {
    offset = std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text_.size()));
    return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + offset, '\n'));
}

std::wstring SXmlSource::Where(pugi::xml_node node) const {
    return origin_ + L":" + std::to_wstring(LineAt(node.offset_debug()));
}

}  // namespace SOUI
