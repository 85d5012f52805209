#pragma once
// Dictionaries and the objects that live in them: extended records, groups, plot settings and
// layouts, image definitions, and objects the kernel does not know (kept as data).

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

class OdDbPlotSettings : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbPlotSettings);
    enum PlotPaperUnits { kInches = 0, kMillimeters = 1, kPixels = 2 };
    enum PlotRotation { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
    enum PlotType { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };

    const OdString& getPlotSettingsName() const { return m_pageSetupName; }
    const OdString& getPlotCfgName() const { return m_printer; }
    const OdString& getCanonicalMediaName() const { return m_paperName; }
    const OdString& getCurrentStyleSheet() const { return m_styleSheet; }
    void getPlotPaperSize(double& width, double& height) const {
        width = m_paperWidth;
        height = m_paperHeight;
    }
    void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const {
        left = m_marginLeft;
        bottom = m_marginBottom;
        right = m_marginRight;
        top = m_marginTop;
    }
    OdGePoint2d getPlotOrigin() const { return {m_originX, m_originY}; }
    void getCustomPrintScale(double& numerator, double& denominator) const {
        numerator = m_scaleNumerator;
        denominator = m_scaleDenominator;
    }
    PlotPaperUnits plotPaperUnits() const { return static_cast<PlotPaperUnits>(m_units); }
    PlotRotation plotRotation() const { return static_cast<PlotRotation>(m_rotation); }
    PlotType plotType() const { return static_cast<PlotType>(m_plotType); }
    int16_t plotLayoutFlags() const { return m_plotFlags; }
    void getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const {
        xmin = m_windowX1;
        ymin = m_windowY1;
        xmax = m_windowX2;
        ymax = m_windowY2;
    }

    void setPlotPaperSize(double width, double height) {
        assertWriteEnabled();
        m_paperWidth = width;
        m_paperHeight = height;
    }
    void setPlotType(PlotType t) {
        assertWriteEnabled();
        m_plotType = t;
    }
    void setPlotRotation(PlotRotation r) {
        assertWriteEnabled();
        m_rotation = r;
    }
    void setPlotPaperUnits(PlotPaperUnits u) {
        assertWriteEnabled();
        m_units = u;
    }
    void setCanonicalMediaName(const OdString& name) {
        assertWriteEnabled();
        m_paperName = name;
    }

protected:
    OdString m_pageSetupName, m_printer = L"none_device", m_paperName, m_viewName, m_styleSheet;
    double m_marginLeft = 0, m_marginBottom = 0, m_marginRight = 0, m_marginTop = 0;
    double m_paperWidth = 0, m_paperHeight = 0;
    double m_originX = 0, m_originY = 0, m_windowX1 = 0, m_windowY1 = 0, m_windowX2 = 0, m_windowY2 = 0;
    double m_scaleNumerator = 1, m_scaleDenominator = 1;
    int16_t m_plotFlags = 688, m_units = 0, m_rotation = 0, m_plotType = 5, m_stdScaleType = 0, m_shadePlot = 0,
            m_shadeResolution = 0, m_shadeDpi = 300;
    double m_stdScale = 1, m_paperImageOriginX = 0, m_paperImageOriginY = 0;
};

class OdDbLayout : public OdDbPlotSettings {
    ODDB_DECLARE_MEMBERS(OdDbLayout);
    const OdString& getLayoutName() const { return m_layoutName; }
    void setLayoutName(const OdString& name) {
        assertWriteEnabled();
        m_layoutName = name;
    }
    int getTabOrder() const { return m_tabOrder; }
    void setTabOrder(int order) {
        assertWriteEnabled();
        m_tabOrder = static_cast<int16_t>(order);
    }
    OdDbObjectId getBlockTableRecordId() const { return m_block; }
    void setBlockTableRecordId(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_block = id;
    }
    OdDbObjectId activeViewportId() const { return m_lastViewport; }
    bool isModelLayout() const;
    OdGePoint2d getLIMMIN() const { return m_limMin; }
    OdGePoint2d getLIMMAX() const { return m_limMax; }
    OdGePoint3d getEXTMIN() const { return m_extMin; }
    OdGePoint3d getEXTMAX() const { return m_extMax; }

private:
    OdString m_layoutName;
    int16_t m_layoutFlags = 1, m_tabOrder = 0, m_ucsType = 1;
    OdGePoint2d m_limMin, m_limMax{12, 9};
    OdGePoint3d m_insBase, m_extMin{1e20, 1e20, 1e20}, m_extMax{-1e20, -1e20, -1e20}, m_ucsOrigin;
    OdGeVector3d m_ucsX = OdGeVector3d::kXAxis, m_ucsY = OdGeVector3d::kYAxis;
    double m_elevation = 0;
    OdDbObjectId m_block, m_lastViewport, m_ucs, m_baseUcs;
};
using OdDbLayoutPtr = OdSmartPtr<OdDbLayout>;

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
    OdString dxfName() const override { return m_dxfName; }
    void setDxfName(const OdString& name) { m_dxfName = name; }
    bool dxfOutSubclass(int slot) const override;
    // The class name the file recorded for the object's class (the CLASSES section), if any.
    OdString originalClassName() const;
    OdString originalDxfName() const;

private:
    OdString m_dxfName = L"ACAD_PROXY_OBJECT";
    int32_t m_proxyId = 499, m_classId = 0;
};
