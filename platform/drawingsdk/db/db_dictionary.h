#pragma once
// Dictionaries and the objects that live in them: extended records, groups, image definitions,
// and objects the kernel does not know (kept as data).

#include "platform/drawingsdk/db/db_symbol_tables.h"

class OdDbDictionary : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbDictionary);
    OdDbObjectId getAt(const OdString& name) const;
    bool has(const OdString& name) const { return !getAt(name).isNull(); }
    // Stores the object under the name (adding it to the database, owned by this dictionary)
    // and returns its id; an existing entry of that name is replaced.
    OdDbObjectId setAt(const OdString& name, OdDbObject* object);
    OdDbObjectId remove(const OdString& name);
    unsigned numEntries() const { return static_cast<unsigned>(m_entries.size()); }
    struct Entry {
        OdString name;
        OdDbObjectId id;
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    bool isHardOwner() const { return m_hardOwner != 0; }
    void setHardOwner(bool hard) {
        assertWriteEnabled();
        m_hardOwner = hard ? 1 : 0;
    }

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    std::vector<Entry> m_entries;
    int16_t m_hardOwner = 0, m_mergeStyle = 1;
    OdString m_pendingName;
};
using OdDbDictionaryPtr = OdSmartPtr<OdDbDictionary>;

// An object of arbitrary groups under a name in a dictionary.
class OdDbXrecord : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbXrecord);
    const OdDbKeptGroups& data() const { return keptGroups(); }
};

class OdDbGroup : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbGroup);
    const OdString& description() const { return m_description; }
    bool isSelectable() const { return m_selectable != 0; }
    bool isAnonymous() const { return m_unnamed != 0; }
    const std::vector<OdDbObjectId>& allEntityIds() const { return m_entities; }
    void append(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_entities.push_back(id);
    }

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    OdString m_description;
    int16_t m_unnamed = 0, m_selectable = 1;
    std::vector<OdDbObjectId> m_entities;
};

class OdDbRasterImageDef : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbRasterImageDef);
    const OdString& sourceFileName() const { return m_fileName; }
    void setSourceFileName(const OdString& name) {
        assertWriteEnabled();
        m_fileName = name;
    }
    // Size in pixels.
    void setSize(const OdGePoint2d& pixels) {
        assertWriteEnabled();
        m_size = pixels;
    }
    OdGePoint2d size() const { return m_size; }
    OdGePoint2d pixelSize() const { return m_pixelSize; }

private:
    int32_t m_version = 0;
    OdString m_fileName;
    OdGePoint2d m_size, m_pixelSize{1, 1};
    int16_t m_loaded = 1, m_resolutionUnits = 0;
};

// An object of a class the kernel does not know, or the proxy of a custom class: its type name
// and all its groups are kept as they were.
class OdDbProxyObject : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbProxyObject);
    const OdString& dxfName() const override { return m_dxfName; }
    void setDxfName(const OdString& name) { m_dxfName = name; }
    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    bool dxfOutSubclass(int slot) const override;
    // The class name the file recorded for the object's class (the CLASSES section), if any.
    OdString originalClassName() const;
    OdString originalDxfName() const;
    // False for records DWG files up to R2000 keep and DXF files never hold.
    bool hasDxfForm() const;

    // DWG files up to R2000 keep a table of headers of viewport entities, which later versions
    // and DXF files do without; a DWG reader keeps its control object and records as data under
    // these names.
    static constexpr const wchar_t* kViewportEntityHeaderTable = L"VIEWPORT_ENTITY_HEADER_TABLE";
    static constexpr const wchar_t* kViewportEntityHeader = L"VIEWPORT_ENTITY_HEADER";

private:
    OdString m_dxfName = L"ACAD_PROXY_OBJECT";
    int32_t m_proxyId = 499, m_classId = 0;
    bool m_hasProxyData = false;  // the proxy subclass was read, whatever the type name
};
