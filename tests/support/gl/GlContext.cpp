#include "tests/support/gl/GlContext.h"
#include "tests/support/Display.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kelvra::test {

GlContext::GlContext(int width, int height) : m_width(width), m_height(height)
{
    // Golden pixels differ between Mesa's software drivers; llvmpipe is the one the tests know.
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    // Rasterising on the calling thread keeps the frames the same and spares the leak checker
    // a dozen driver threads to stop at exit.
    setenv("LP_NUM_THREADS", "0", 0);
    // Mesa's shader disk cache writes from a thread of its own; the leak checker's tracer can
    // crash stopping it at exit under load, so the cache stays off.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SDL_SetMainReady();
    // Only an X display counts: SDL's offscreen fallback would run the tests without the
    // window system they are meant for.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        m_error = std::string("no X display for GL tests (run them under Xvfb): ") + SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_Window* window = SDL_CreateWindow("kelvra-gl-test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
        height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        m_error = std::string("no GL window: ") + SDL_GetError();
        SDL_Quit();
        return;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        m_error = std::string("no GL context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    m_window = window;
    m_context = context;
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, width, height);
}

GlContext::~GlContext()
{
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    // SDL_Quit is left out on purpose: it unloads the GL driver, and the driver's own leaks at
    // exit could then no longer be traced to its library for the leak checker's suppressions.
    // Each test runs in a process of its own, so nothing is lost.
}

void GlContext::set2D(float z) const
{
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, m_width, m_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.375f, 0.375f, z);
}

void GlContext::clear(uint8_t r, uint8_t g, uint8_t b) const
{
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Rgba GlContext::pixel(int x, int y) const
{
    glFinish();
    Rgba c;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, m_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
}

float GlContext::depth(int x, int y) const
{
    glFinish();
    float d = -1;
    glReadPixels(x, m_height - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    return d;
}

std::vector<Rgba> GlContext::frame() const
{
    glFinish();
    std::vector<Rgba> bottomUp(size_t(m_width) * size_t(m_height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<Rgba> topDown(bottomUp.size());
    for (int y = 0; y < m_height; ++y) {
        std::copy_n(bottomUp.begin() + ptrdiff_t(m_height - 1 - y) * m_width, m_width,
            topDown.begin() + ptrdiff_t(y) * m_width);
    }
    return topDown;
}

bool GlContext::savePng(const std::string& path) const
{
    const std::vector<Rgba> pixels = frame();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wbe"), std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(m_width), png_uint_32(m_height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(m_width) * 3);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Rgba& c = pixels[size_t(y) * size_t(m_width) + size_t(x)];
            row[size_t(x) * 3] = c.r;
            row[size_t(x) * 3 + 1] = c.g;
            row[size_t(x) * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

void GlTest::SetUp()
{
    m_gl = std::make_unique<GlContext>(kWidth, kHeight);
    if (!m_gl->ok())
        KELVRA_NO_DISPLAY(m_gl->error());
    m_gl->clear();
    m_gl->set2D();
}

void GlTest::TearDown() { m_gl.reset(); }

std::string dejaVuSans() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
std::string dejaVuSansBold() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

} // namespace kelvra::test
