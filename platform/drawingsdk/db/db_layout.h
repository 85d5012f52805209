/*
 * Holds what a page setup or layout plots with as plain members, read and changed through small
 * accessors. A layout is a page setup that also has a name, a tab position, a block of entities
 * and a coordinate system. The setters call assertWriteEnabled first, so the object must be open
 * for writing before anything changes. A plot device is chosen through the validator, which sets
 * the printer and, when given, the paper name.
 */
#pragma once
// Plot settings (page setups) and layouts: the paper, plot area and scale a layout plots with,
// and the block that holds its entities.

#include "platform/drawingsdk/db/db_object.h"

class OdDbPlotSettings : public OdDbObject {
    ODDB_DECLARE_MEMBERS(OdDbPlotSettings);
    // The values of these three enums are stored as they are in 16-bit members and exchanged as
    // groups 72, 73 and 74, so renumbering an enumerator changes the meaning of existing drawings.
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
    // Returns the custom ratio only; the standard scale in m_stdScaleType and m_stdScale is not
    // consulted.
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

    // Changes the stored size alone: the paper name and units stay as they were and have setters
    // of their own.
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
    // Sets the name alone; the width and height are not looked up from it.
    void setCanonicalMediaName(const OdString& name) {
        assertWriteEnabled();
        m_paperName = name;
    }

protected:
    // Lets the validator write m_printer, which has no setter here.
    friend class OdDbPlotSettingsValidator;
    OdString m_pageSetupName, m_printer = L"none_device", m_paperName, m_viewName, m_styleSheet;
    double m_marginLeft = 0, m_marginBottom = 0, m_marginRight = 0, m_marginTop = 0;
    double m_paperWidth = 0, m_paperHeight = 0;
    double m_originX = 0, m_originY = 0, m_windowX1 = 0, m_windowY1 = 0, m_windowX2 = 0, m_windowY2 = 0;
    double m_scaleNumerator = 1, m_scaleDenominator = 1;
    // A new page setup starts with plot type 5, kLayout, in inches and unrotated.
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
    // The order is kept in 16 bits, so it must lie between -32768 and 32767.
    void setTabOrder(int order) {
        assertWriteEnabled();
        m_tabOrder = static_cast<int16_t>(order);
    }
    OdDbObjectId getBlockTableRecordId() const { return m_block; }
    // Stores the link on the layout's side only; the block record is not touched. From then on
    // isModelLayout and overallVportId answer from this block.
    void setBlockTableRecordId(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_block = id;
    }
    // The id as stored, null when none was set; unlike overallVportId it does not look into the
    // block.
    OdDbObjectId activeViewportId() const { return m_lastViewport; }
    // The viewport that shows the sheet itself: the first in the layout's block; none for the
    // model layout.
    OdDbObjectId overallVportId() const;
    bool isModelLayout() const;
    OdGePoint2d getLIMMIN() const { return m_limMin; }
    OdGePoint2d getLIMMAX() const { return m_limMax; }
    OdGePoint3d getEXTMIN() const { return m_extMin; }
    OdGePoint3d getEXTMAX() const { return m_extMax; }

private:
    OdString m_layoutName;
    int16_t m_layoutFlags = 1, m_tabOrder = 0, m_ucsType = 1;
    OdGePoint2d m_limMin, m_limMax{12, 9};
    // The extents start inside out, so min above max means nothing has been measured yet, and a
    // first point replaces both: for x = 5, min(1e20, 5) and max(-1e20, 5) are both 5.
    OdGePoint3d m_insBase, m_extMin{1e20, 1e20, 1e20}, m_extMax{-1e20, -1e20, -1e20}, m_ucsOrigin;
    OdGeVector3d m_ucsX = OdGeVector3d::kXAxis, m_ucsY = OdGeVector3d::kYAxis;
    double m_elevation = 0;
    OdDbObjectId m_block, m_lastViewport, m_ucs, m_baseUcs;
};
using OdDbLayoutPtr = OdSmartPtr<OdDbLayout>;

// Changes plot settings as one consistent set: the plot device together with the paper it plots on.
class OdDbPlotSettingsValidator {
public:
    virtual ~OdDbPlotSettingsValidator() = default;
    // The settings must be open for writing.
    virtual OdResult setPlotCfgName(OdDbPlotSettings* settings, const OdString& deviceName,
                                    const OdString& mediaName = OdString()) {
        if (!settings) return eNullObjectPointer;
        settings->assertWriteEnabled();
        settings->m_printer = deviceName;
        // Without a media name the present paper stays, so a caller moving to a device that lacks
        // it must pass one.
        if (!mediaName.isEmpty()) settings->m_paperName = mediaName;
        return eOk;
    }
};
