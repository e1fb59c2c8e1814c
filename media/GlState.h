#pragma once
// Small guards that set one piece of fixed-function GL state for the length of a drawing call
// and put back what the caller had. The fonts and the drawing primitives use them so that no
// call leaves state behind for the next module to trip over.

#include <GL/gl.h>

#include <initializer_list>

namespace kelvra {

namespace glstate {

// A capability (glEnable/glDisable) held at a given value.
class Capability {
public:
    Capability(GLenum cap, bool on) : m_cap(cap), m_was(glIsEnabled(cap) == GL_TRUE)
    {
        if (on != m_was)
            set(on);
    }
    ~Capability()
    {
        if (glIsEnabled(m_cap) != (m_was ? GL_TRUE : GL_FALSE))
            set(m_was);
    }
    Capability(const Capability&) = delete;
    Capability& operator=(const Capability&) = delete;

private:
    void set(bool on) { on ? glEnable(m_cap) : glDisable(m_cap); }
    GLenum m_cap;
    bool m_was;
};

// Blending on with a given function, or left exactly as it was.
class Blend {
public:
    Blend(bool on, GLenum src = GL_SRC_ALPHA, GLenum dst = GL_ONE_MINUS_SRC_ALPHA) : m_active(on)
    {
        if (!m_active)
            return;
        m_wasOn = glIsEnabled(GL_BLEND) == GL_TRUE;
        glGetIntegerv(GL_BLEND_SRC, &m_src);
        glGetIntegerv(GL_BLEND_DST, &m_dst);
        glEnable(GL_BLEND);
        glBlendFunc(src, dst);
    }
    ~Blend()
    {
        if (!m_active)
            return;
        glBlendFunc(GLenum(m_src), GLenum(m_dst));
        if (!m_wasOn)
            glDisable(GL_BLEND);
    }
    Blend(const Blend&) = delete;
    Blend& operator=(const Blend&) = delete;

private:
    bool m_active;
    bool m_wasOn { false };
    GLint m_src { GL_ONE };
    GLint m_dst { GL_ZERO };
};

// The alpha test function and reference.
class AlphaFunc {
public:
    AlphaFunc(GLenum func, GLfloat ref)
    {
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &m_func);
        glGetFloatv(GL_ALPHA_TEST_REF, &m_ref);
        glAlphaFunc(func, ref);
    }
    ~AlphaFunc() { glAlphaFunc(GLenum(m_func), m_ref); }
    AlphaFunc(const AlphaFunc&) = delete;
    AlphaFunc& operator=(const AlphaFunc&) = delete;

private:
    GLint m_func { GL_ALWAYS };
    GLfloat m_ref { 0 };
};

// The 2D texture bound to the active unit and the unit's texture environment mode.
class Texture2D {
public:
    Texture2D()
    {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_binding);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m_envMode);
    }
    ~Texture2D()
    {
        glBindTexture(GL_TEXTURE_2D, GLuint(m_binding));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_envMode);
    }
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

private:
    GLint m_binding { 0 };
    GLint m_envMode { GL_MODULATE };
};

// The shading model.
class ShadeModel {
public:
    explicit ShadeModel(GLenum mode)
    {
        glGetIntegerv(GL_SHADE_MODEL, &m_was);
        glShadeModel(mode);
    }
    ~ShadeModel() { glShadeModel(GLenum(m_was)); }
    ShadeModel(const ShadeModel&) = delete;
    ShadeModel& operator=(const ShadeModel&) = delete;

private:
    GLint m_was { GL_SMOOTH };
};

// Polygon fill mode of front and back faces.
class PolygonMode {
public:
    PolygonMode(GLenum face, GLenum mode)
    {
        glGetIntegerv(GL_POLYGON_MODE, m_was);
        glPolygonMode(face, mode);
    }
    ~PolygonMode()
    {
        glPolygonMode(GL_FRONT, GLenum(m_was[0]));
        glPolygonMode(GL_BACK, GLenum(m_was[1]));
    }
    PolygonMode(const PolygonMode&) = delete;
    PolygonMode& operator=(const PolygonMode&) = delete;

private:
    GLint m_was[2] { GL_FILL, GL_FILL };
};

// Pixel unpacking as tightly packed rows.
class UnpackTight {
public:
    UnpackTight()
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_alignment);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &m_rowLength);
        glGetIntegerv(GL_UNPACK_SKIP_ROWS, &m_skipRows);
        glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &m_skipPixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    }
    ~UnpackTight()
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, m_alignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, m_rowLength);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, m_skipRows);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, m_skipPixels);
    }
    UnpackTight(const UnpackTight&) = delete;
    UnpackTight& operator=(const UnpackTight&) = delete;

private:
    GLint m_alignment { 4 }, m_rowLength { 0 }, m_skipRows { 0 }, m_skipPixels { 0 };
};

// Packing and unpacking both as tightly packed rows, for routines that convert pixel buffers in
// both directions (gluScaleImage); the caller's pixel-store state is saved on the client
// attribute stack and put back.
class PixelStoreTight {
public:
    PixelStoreTight()
    {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        for (GLenum name : { GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT })
            glPixelStorei(name, 1);
        for (GLenum name : { GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_UNPACK_ROW_LENGTH,
                 GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS })
            glPixelStorei(name, 0);
    }
    ~PixelStoreTight() { glPopClientAttrib(); }
    PixelStoreTight(const PixelStoreTight&) = delete;
    PixelStoreTight& operator=(const PixelStoreTight&) = delete;
};

// Front faces wound as given.
class FrontFace {
public:
    explicit FrontFace(GLenum mode)
    {
        glGetIntegerv(GL_FRONT_FACE, &m_was);
        glFrontFace(mode);
    }
    ~FrontFace() { glFrontFace(GLenum(m_was)); }
    FrontFace(const FrontFace&) = delete;
    FrontFace& operator=(const FrontFace&) = delete;

private:
    GLint m_was { GL_CCW };
};

// Groups of state saved on GL's attribute stack (glPushAttrib) and put back at the end.
class Attributes {
public:
    explicit Attributes(GLbitfield mask) { glPushAttrib(mask); }
    ~Attributes() { glPopAttrib(); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

// The projection and modelview matrices, saved on their stacks; the modelview stack is current
// afterwards, as every drawing routine expects.
class Matrices {
public:
    Matrices()
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~Matrices()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    Matrices(const Matrices&) = delete;
    Matrices& operator=(const Matrices&) = delete;
};

// Pixel packing as tightly packed rows, read from the given buffer.
class PackTight {
public:
    explicit PackTight(GLenum readBuffer)
    {
        glGetIntegerv(GL_PACK_ALIGNMENT, &m_alignment);
        glGetIntegerv(GL_READ_BUFFER, &m_readBuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(readBuffer);
    }
    ~PackTight()
    {
        glReadBuffer(GLenum(m_readBuffer));
        glPixelStorei(GL_PACK_ALIGNMENT, m_alignment);
    }
    PackTight(const PackTight&) = delete;
    PackTight& operator=(const PackTight&) = delete;

private:
    GLint m_alignment { 4 };
    GLint m_readBuffer { GL_BACK };
};

} // namespace glstate

} // namespace kelvra
