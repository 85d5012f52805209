#pragma once
// Where the kit's resources come from. A provider holds an index (uires.idx) that names each
// resource by type and name and points at a file; the files lie in a folder or were embedded
// into the program at build time.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/soui/res_id.h"

namespace SOUI {

class IResProvider {
public:
    virtual ~IResProvider() = default;
    virtual bool HasResource(const ResourceId& id) const = 0;
    // The resource's bytes; nothing when it is unknown or cannot be read.
    virtual std::optional<std::string> Read(const ResourceId& id) const = 0;
    // Where the resource lives, for messages ("ui/layout/main.xml").
    virtual std::wstring Origin(const ResourceId& id) const = 0;
};

// The index shared by both kinds of provider: <resource><TYPE><file name="…" path="…"/>…</TYPE></resource>.
class ResIndex {
public:
    // False with a message when the index text is not a valid index.
    bool Parse(const std::string& text, std::wstring& error);
    // The relative path of a resource, or nothing.
    std::optional<std::string> PathOf(const ResourceId& id) const;

private:
    std::map<std::wstring, std::string> paths_;  // "TYPE:name" (type upper case) → path
};

class SResProviderFiles final : public IResProvider {
public:
    // Reads "<folder>/uires.idx"; Init is false with a message when it is missing or broken.
    bool Init(const std::string& folder, std::wstring& error);
    bool HasResource(const ResourceId& id) const override;
    std::optional<std::string> Read(const ResourceId& id) const override;
    std::wstring Origin(const ResourceId& id) const override;

private:
    std::string folder_;
    ResIndex index_;
};

// Files compiled into the program: relative path → bytes, with "uires.idx" among them.
class SResProviderEmbedded final : public IResProvider {
public:
    bool Init(std::map<std::string, std::string> files, std::wstring& error);
    bool HasResource(const ResourceId& id) const override;
    std::optional<std::string> Read(const ResourceId& id) const override;
    std::wstring Origin(const ResourceId& id) const override;

private:
    std::map<std::string, std::string> files_;
    ResIndex index_;
};

}  // namespace SOUI
