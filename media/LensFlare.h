#pragma once
// The lens flare the record scene draws on its 3D cursor, and the view frustum it keeps.
//
// Each frame the scene calls updateFrustum() (after setting up its camera), asks isOccluded()
// whether the light hides behind what has been drawn (one depth-buffer read), sets the light
// position and calls draw(): fifteen additive glows along the line from the light through a
// point a little above the viewport's centre, dimmed with the distance from the eye.
//
// A light whose projection falls outside the viewport or outside the depth range (behind the
// eye, beyond the far plane) counts as hidden: there is no depth to compare it with there.
//
// GL state: draw() pushes and pops both matrices (modelview current afterwards) and puts back
// blending, depth test, lighting, texturing and the bound texture. UI thread only.

#include "media/GLSmartTexture.h"
#include "media/Overlay2D.h"
#include "media/Point3.h"

#include <memory>

namespace kelvra {

class LensFlare {
public:
    // One flare element: texture (0 HardGlow2, 1 Halo3), colour, alpha factor, position factor
    // along the axis, scale (side = scale x 70 pixels).
    struct Element {
        int texture;
        float red, green, blue, alpha;
        float position;
        float scale;
    };
    static constexpr int kElements = 15;
    static const Element kChain[kElements];

    // Fetches "Halo3.bmp" and "HardGlow2.bmp" from the shared picture folder; cheap on every
    // later call, so every scene load may call it.
    void loadTextures();
    void releaseTextures();
    bool texturesLoaded() const;

    void updateFrustum();
    bool isOccluded(double x, double y, double z) const;
    bool isOccluded(const Point3& p) const { return isOccluded(p.x, p.y, p.z); }
    // gluProject with the saved view (or the current matrices when `view` is null); x and y
    // relative to the viewport's origin. False when GLU could not project.
    bool project(double x, double y, double z, double& wx, double& wy, double& wz,
                 const Overlay2D* view = nullptr) const;
    void draw();

    // Where element k of the chain sits, in pixels from the viewport's centre, for a light
    // projected at (px, py) relative to the viewport of size w x h.
    static void elementPosition(double position, double px, double py, int w, int h, double& ex, double& ey);
    // 1.15 to the minus distance between eye and light, at most 1.
    double attenuation() const;

    int pointInFrustum(double x, double y, double z) const;
    int pointInFrustum(const Point3& p) const { return pointInFrustum(p.x, p.y, p.z); }
    int sphereInFrustum(double x, double y, double z, double radius) const;
    int sphereInFrustum(const Point3& p, double radius) const { return sphereInFrustum(p.x, p.y, p.z, radius); }

    void setLightPosition(double x, double y, double z)
    {
        m_light[0] = x;
        m_light[1] = y;
        m_light[2] = z;
    }
    const double* lightPosition() const { return m_light; }
    const Overlay2D& savedView() const { return m_view; }
    const double* plane(int i) const { return m_planes[i]; }   // right, left, bottom, top, far, near
    const double* eyePoint() const { return m_eye; }

private:
    std::shared_ptr<GLSmartTexture> m_halo;
    std::shared_ptr<GLSmartTexture> m_hardGlow;
    Overlay2D m_view;
    double m_planes[6][4] {};
    double m_combined[16] {};
    double m_eye[3] {};
    double m_light[3] {};
};

// The one flare of the process. Its textures go with releaseTextures() while the GL context
// still exists.
LensFlare& lensFlare();

} // namespace kelvra
