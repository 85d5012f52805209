/*
 * Keeps styles as XML nodes in a document of each pool's own and finds them by name. The manager
 * asks the pushed pools from the newest to the oldest, then the global one, and the first match
 * wins whole: styles are not merged.
 */
#include "platform/soui/style_pool.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"

namespace SOUI {

bool SStylePool::Add(pugi::xml_node style) {
    const std::string name = style.attribute("name").value();
    if (name.empty()) return false;
    // Keeps one node for each name; otherwise the search would go on finding the older one.
    if (pugi::xml_node old = styles_.find_child_by_attribute("name", name.c_str())) styles_.remove_child(old);
    styles_.append_copy(style);
    return true;
}

pugi::xml_node SStylePool::Get(std::wstring_view name) const {
    return styles_.find_child_by_attribute("name", ToUtf8(name).c_str());
}

bool SStylePool::empty() const { return !styles_.first_child(); }

void SStylePool::Clear() { styles_.reset(); }

void SStylePoolMgr::Push(const SStylePool* pool) { pushed_.push_back(pool); }

bool SStylePoolMgr::Pop(const SStylePool* pool) {
    // The pool need not be the last one pushed.
    const auto it = std::find(pushed_.begin(), pushed_.end(), pool);
    if (it == pushed_.end()) return false;
    pushed_.erase(it);
    return true;
}

pugi::xml_node SStylePoolMgr::Get(std::wstring_view name) const {
    for (auto it = pushed_.rbegin(); it != pushed_.rend(); ++it) {
        if (pugi::xml_node style = (*it)->Get(name)) return style;
    }
    return global_.Get(name);
}

}  // namespace SOUI
