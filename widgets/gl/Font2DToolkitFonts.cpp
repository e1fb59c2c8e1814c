/*
 * Passes the toolkit's font selection and measuring straight to Font2D and keeps no copy of its
 * own, so the getters ask Font2D for the current font each time they are called.
 */
#include "widgets/gl/Font2DToolkitFonts.h"

#include "media/Font2D.h"

namespace kelvra {

void Font2DToolkitFonts::select(int sizeClass, int weight) { Font2D::select(sizeClass, weight); }

int Font2DToolkitFonts::sizeClass() const
{
    int sizeClass = 0;
    int weight = 0;
    Font2D::current(sizeClass, weight);
    return sizeClass;
}

int Font2DToolkitFonts::weight() const
{
    int sizeClass = 0;
    int weight = 0;
    Font2D::current(sizeClass, weight);
    return weight;
}

double Font2DToolkitFonts::charWidth(uint32_t codePoint) { return Font2D::charWidth(char32_t(codePoint)); }

double Font2DToolkitFonts::charHeight() { return Font2D::charHeight(U'a'); }

} // namespace kelvra
