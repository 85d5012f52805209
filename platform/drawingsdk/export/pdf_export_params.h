#pragma once
// What the PDF export module is asked to write: the database, the pages (layouts, each with
// its database and paper), the document texts and how colours are treated.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/gs/palette.h"
#include "platform/drawingsdk/rx/od_string.h"
#include "platform/drawingsdk/rx/stream_buf.h"

// Paper of one page in millimetres, with the margins kept free of drawing.
class OdGsPageParams {
public:
    OdGsPageParams() = default;
    OdGsPageParams(double widthMm, double heightMm) : width_(widthMm), height_(heightMm) {}
    double getPaperWidth() const { return width_; }
    double getPaperHeight() const { return height_; }
    void set(double widthMm, double heightMm) {
        width_ = widthMm;
        height_ = heightMm;
    }
    void setMargins(double left, double right, double top, double bottom) {
        left_ = left;
        right_ = right;
        top_ = top;
        bottom_ = bottom;
    }
    double getLeftMargin() const { return left_; }
    double getRightMargin() const { return right_; }
    double getTopMargin() const { return top_; }
    double getBottomMargin() const { return bottom_; }

private:
    double width_ = 210.0, height_ = 297.0;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

namespace TD_PDF_2D_EXPORT {

class PDFExportParams {
public:
    enum PDFExportFlags : std::uint32_t {
        kZeroFlag = 0,
        // Every page shows its layout's drawing fitted to the paper instead of the layout's sheet
        // at its plot scale.
        kZoomToExtentsMode = 0x0800,
    };
    enum ColorPolicy { kNoPolicy = 0, kMono = 1, kGrayscale = 2 };

    void setDatabase(OdDbDatabase* database) { database_ = database; }
    OdDbDatabase* database() const { return database_.get(); }
    // The stream the document is written to; the caller keeps it open.
    void setOutput(OdStreamBuf* output) { output_ = output; }
    OdStreamBuf* output() const { return output_.get(); }

    // Flags other than the ones named above are kept and do not change the output.
    void setExportFlags(std::uint32_t flags) { flags_ = flags; }
    std::uint32_t exportFlags() const { return flags_; }

    void setTitle(const OdString& s) { title_ = s; }
    void setAuthor(const OdString& s) { author_ = s; }
    void setSubject(const OdString& s) { subject_ = s; }
    void setKeywords(const OdString& s) { keywords_ = s; }
    void setCreator(const OdString& s) { creator_ = s; }
    void setProducer(const OdString& s) { producer_ = s; }
    const OdString& title() const { return title_; }
    const OdString& author() const { return author_; }
    const OdString& subject() const { return subject_; }
    const OdString& keywords() const { return keywords_; }
    const OdString& creator() const { return creator_; }
    const OdString& producer() const { return producer_; }

    // Page i shows layouts()[i] of databases()[i] (of database() when the list is empty) on
    // pageParams()[i] (the last entry when there are fewer). No layouts: the active layout only.
    std::vector<OdString>& layouts() { return layouts_; }
    const std::vector<OdString>& layouts() const { return layouts_; }
    std::vector<OdDbDatabasePtr>& databases() { return databases_; }
    const std::vector<OdDbDatabasePtr>& databases() const { return databases_; }
    std::vector<OdGsPageParams>& pageParams() { return pages_; }
    const std::vector<OdGsPageParams>& pageParams() const { return pages_; }
    // Titles of the pages in the document's outline (bookmarks); a page without one has no entry.
    std::vector<OdString>& pageTitles() { return titles_; }
    const std::vector<OdString>& pageTitles() const { return titles_; }

    void setColorPolicy(ColorPolicy policy) { colorPolicy_ = policy; }
    ColorPolicy colorPolicy() const { return colorPolicy_; }
    void setBackground(ODCOLORREF color) { background_ = color; }
    ODCOLORREF background() const { return background_; }
    // Resolution of the geometry: how finely curves are tessellated and what counts as too small to show.
    void setGeomDPI(std::uint16_t dpi) { geomDpi_ = dpi; }
    std::uint16_t getGeomDPI() const { return geomDpi_; }

    // Further settings of the document, by the caller's numbers, and records of two texts: kept
    // with the parameters as given; this export's output does not depend on them.
    struct ExtraRecord {
        OdString first, second;
    };
    void setSetting(unsigned number, std::int64_t value) { settings_[number] = value; }
    // The value set, or the fallback when none was.
    std::int64_t setting(unsigned number, std::int64_t fallback = 0) const {
        const auto found = settings_.find(number);
        return found == settings_.end() ? fallback : found->second;
    }
    void setSettingText(unsigned number, const OdString& text) { settingTexts_[number] = text; }
    OdString settingText(unsigned number) const {
        const auto found = settingTexts_.find(number);
        return found == settingTexts_.end() ? OdString() : found->second;
    }
    std::vector<ExtraRecord>& extraRecords() { return extraRecords_; }
    const std::vector<ExtraRecord>& extraRecords() const { return extraRecords_; }

private:
    OdDbDatabasePtr database_;
    OdStreamBufPtr output_;
    std::uint32_t flags_ = kZeroFlag;
    OdString title_, author_, subject_, keywords_, creator_, producer_;
    std::vector<OdString> layouts_;
    std::vector<OdDbDatabasePtr> databases_;
    std::vector<OdGsPageParams> pages_;
    std::vector<OdString> titles_;
    ColorPolicy colorPolicy_ = kNoPolicy;
    ODCOLORREF background_ = ODRGB(255, 255, 255);
    std::uint16_t geomDpi_ = 600;
    std::map<unsigned, std::int64_t> settings_;
    std::map<unsigned, OdString> settingTexts_;
    std::vector<ExtraRecord> extraRecords_;
};

}  // namespace TD_PDF_2D_EXPORT
