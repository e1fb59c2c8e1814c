/*
 * Draws a printout into a PDF through cairo, with all coordinates in printer dots and y growing
 * downward. Text can be measured from construction on, using a tiny image surface that
 * startDocument replaces with the PDF surface. Pages then run as startPage, drawing, endPage, and
 * drawing outside a page does nothing. The document is written to a ".part" file that endDocument
 * renames to the final path, while a failure or an abort removes it.
 */
#include "platform/print/PdfPrintDevice.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kelvra::platform {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kDotsToPoints = kPointsPerInch / kPrintDotsPerInch;

int toDots(double points)
{
    return int(std::lround(points / kDotsToPoints));
}

// Sets the scale and the font of a fresh context; metrics are taken unhinted so that measuring
// and drawing agree whatever the surface.
void prepareContext(cairo_t* cr, const PrintPageSetup& setup)
{
    cairo_scale(cr, kDotsToPoints, kDotsToPoints);
    cairo_select_font_face(cr, setup.fontFace.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // The scale set above shrinks everything, so the font size is given in dots: 12 points at 300
    // dots per inch is 50, which the scale of 0.24 brings back to 12.
    cairo_set_font_size(cr, setup.fontPoints * double(kPrintDotsPerInch) / kPointsPerInch);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void setColor(cairo_t* cr, PrintColor color)
{
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
}

} // namespace

// Owns the surface and the context drawn on it. reset() nulls both pointers, so it can run
// repeatedly and the destructor can follow it.
struct PdfPrintDevice::Cairo {
    cairo_surface_t* surface { nullptr };
    cairo_t* cr { nullptr };

    ~Cairo() { reset(); }
    void reset()
    {
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
        cr = nullptr;
        surface = nullptr;
    }
};

PdfPrintDevice::PdfPrintDevice(std::string path, const PrintPageSetup& setup)
    : m_path(std::move(path))
    , m_tempPath(m_path + ".part")
    , m_setup(setup)
    , m_cairo(std::make_unique<Cairo>())
{
    // The swap comes before the dot sizes are computed, so the page size in dots and the PDF
    // surface both use the turned page.
    if (m_setup.landscape)
        std::swap(m_setup.widthPoints, m_setup.heightPoints);
    if (m_setup.fontPoints < 1)
        m_setup.fontPoints = 1;
    m_pageWidth = toDots(m_setup.widthPoints);
    m_pageHeight = toDots(m_setup.heightPoints);
    // Until the document starts, text is measured on a small image surface with the same font.
    m_cairo->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    m_cairo->cr = cairo_create(m_cairo->surface);
    prepareContext(m_cairo->cr, m_setup);
}

PdfPrintDevice::~PdfPrintDevice()
{
    // After a successful endDocument the surface is null, so this leaves the finished file alone.
    abortDocument();
}

int PdfPrintDevice::lineHeight() const
{
    cairo_font_extents_t extents;
    cairo_font_extents(m_cairo->cr, &extents);
    // Rounded up, so that lines stacked by this height do not overlap through lost fractions.
    return int(std::ceil(extents.height));
}

int PdfPrintDevice::textWidth(const std::string& text) const
{
    if (text.empty())
        return 0;
    cairo_text_extents_t extents;
    cairo_text_extents(m_cairo->cr, text.c_str(), &extents);
    // Uses the advance, not the inked width, so trailing spaces count.
    return int(std::ceil(extents.x_advance));
}

bool PdfPrintDevice::startDocument()
{
    m_cairo->reset();
    // The surface size is in points; only the context made on it is scaled to dots.
    m_cairo->surface = cairo_pdf_surface_create(m_tempPath.c_str(), m_setup.widthPoints, m_setup.heightPoints);
    if (cairo_surface_status(m_cairo->surface) != CAIRO_STATUS_SUCCESS) {
        m_cairo->reset();
        std::remove(m_tempPath.c_str());
        // Keep a measuring context so the device stays usable for questions.
        m_cairo->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        m_cairo->cr = cairo_create(m_cairo->surface);
        prepareContext(m_cairo->cr, m_setup);
        return false;
    }
    cairo_pdf_surface_set_metadata(m_cairo->surface, CAIRO_PDF_METADATA_CREATOR, "Kelvra");
    m_cairo->cr = cairo_create(m_cairo->surface);
    prepareContext(m_cairo->cr, m_setup);
    m_inPage = false;
    return cairo_status(m_cairo->cr) == CAIRO_STATUS_SUCCESS;
}

bool PdfPrintDevice::startPage()
{
    // Pages cannot nest: a second startPage without endPage answers false.
    if (!m_cairo->cr || m_inPage)
        return false;
    m_inPage = true;
    return cairo_status(m_cairo->cr) == CAIRO_STATUS_SUCCESS;
}

bool PdfPrintDevice::endPage()
{
    if (!m_cairo->cr || !m_inPage)
        return false;
    // Emits the page and clears the surface for the next one.
    cairo_show_page(m_cairo->cr);
    m_inPage = false;
    return cairo_status(m_cairo->cr) == CAIRO_STATUS_SUCCESS;
}

bool PdfPrintDevice::endDocument()
{
    // The surface type tells whether a document is open: the measuring surface is an image and is
    // refused here.
    if (!m_cairo->surface || cairo_surface_get_type(m_cairo->surface) != CAIRO_SURFACE_TYPE_PDF)
        return false;
    // Finishing writes out the rest of the PDF, so the status is read only afterwards to catch
    // late write errors.
    cairo_surface_finish(m_cairo->surface);
    const bool written = cairo_surface_status(m_cairo->surface) == CAIRO_STATUS_SUCCESS;
    m_cairo->reset();
    // The rename happens only after a clean finish, so the final path never receives a
    // half-written document.
    if (!written || std::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        std::remove(m_tempPath.c_str());
        return false;
    }
    return true;
}

void PdfPrintDevice::abortDocument()
{
    if (m_cairo->surface && cairo_surface_get_type(m_cairo->surface) == CAIRO_SURFACE_TYPE_PDF) {
        m_cairo->reset();
        std::remove(m_tempPath.c_str());
    }
}

void PdfPrintDevice::drawText(int x, int y, const std::string& text)
{
    if (!m_inPage || text.empty())
        return;
    cairo_t* cr = m_cairo->cr;
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Callers give the top of the line but cairo places text by its baseline: y 100 with an ascent
    // of 45 draws at 145.
    cairo_move_to(cr, x, y + extents.ascent);
    cairo_show_text(cr, text.c_str());
    // cairo_show_text leaves a current point behind; this keeps it out of the next path.
    cairo_new_path(cr);
}

void PdfPrintDevice::frameRect(int left, int top, int right, int bottom, PrintColor color)
{
    if (!m_inPage)
        return;
    cairo_t* cr = m_cairo->cr;
    setColor(cr, color);
    cairo_set_line_width(cr, 1.0);
    // The half-dot inset keeps the one-dot stroke inside the rectangle. With left 10 and right 20
    // the line centres lie at 10.5 and 19.5, so the ink covers 10 to 20.
    cairo_rectangle(cr, left + 0.5, top + 0.5, right - left - 1.0, bottom - top - 1.0);
    cairo_stroke(cr);
}

void PdfPrintDevice::fillRect(int left, int top, int right, int bottom, PrintColor color)
{
    if (!m_inPage)
        return;
    cairo_t* cr = m_cairo->cr;
    setColor(cr, color);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
}

void PdfPrintDevice::fillRoundRect(int left, int top, int right, int bottom, int radius, PrintColor color)
{
    if (!m_inPage)
        return;
    cairo_t* cr = m_cairo->cr;
    // The radius is capped at half the shorter side, so opposite corners cannot overlap: a box 40
    // high with radius 50 gets 20.
    const double r = std::min<double>(radius, std::min(right - left, bottom - top) / 2.0);
    setColor(cr, color);
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, and cairo joins each to the previous one
    // with a straight line, which forms the sides.
    cairo_arc(cr, right - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_arc(cr, left + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void PdfPrintDevice::line(int x1, int y1, int x2, int y2, PrintColor color)
{
    if (!m_inPage)
        return;
    cairo_t* cr = m_cairo->cr;
    setColor(cr, color);
    cairo_set_line_width(cr, 1.0);
    // The half-dot shift lets a horizontal line fill exactly one row: y 100 covers 100 to 101.
    cairo_move_to(cr, x1, y1 + 0.5);
    cairo_line_to(cr, x2, y2 + 0.5);
    cairo_stroke(cr);
}

} // namespace kelvra::platform
