#pragma once
// Named styles: attribute sets that an element takes through its "class" attribute before its
// own. The global pool comes from the UI definitions; a window may push a pool of its own
// while it lives, which is searched first.

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SOUI {

class SStylePool {
public:
    // Adds or replaces the style named by the node's "name" attribute; false when it has none.
    bool Add(pugi::xml_node style);
    pugi::xml_node Get(std::wstring_view name) const;
    bool empty() const;
    void Clear();

private:
    pugi::xml_document styles_;
};

class SStylePoolMgr {
public:
    SStylePool& Global() { return global_; }
    // Pools pushed later are searched first; the caller keeps the pool alive until it pops it.
    void Push(const SStylePool* pool);
    bool Pop(const SStylePool* pool);
    pugi::xml_node Get(std::wstring_view name) const;

private:
    SStylePool global_;
    std::vector<const SStylePool*> pushed_;
};

}  // namespace SOUI
