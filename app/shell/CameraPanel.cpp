/*
 * Turns one button report into one camera step. command makes the settings usable as divisors and
 * picks turn, move or zoom by code. Each of these first updates its speed from the button's phase,
 * then applies it to the camera, then checks the bounds. The speeds live in the object between
 * reports, so the same instance must serve a whole press and its run-down. The phases belong to
 * the caller, who must store them back after each call.
 */
#include "app/shell/CameraPanel.h"

#include "frame/AppFrame.h"

#include <algorithm>

namespace kelvra {

namespace {

// Configuration values divide the speeds: zero or a negative value would make them infinite.
constexpr double kSmallestDivisor = 0.001;

// Zero and negative values become 0.001; larger ones pass unchanged.
double divisor(double value) { return std::max(value, kSmallestDivisor); }

} // namespace

int CameraPanel::command(int code, int part, std::array<int, 4>& phases, CameraTransform& camera, const Settings& settings)
{
    Settings s = settings;
    s.frameFactor = divisor(s.frameFactor);
    s.mouseSpeed = divisor(s.mouseSpeed);
    s.tableSpin = divisor(s.tableSpin);
    switch (code) {
    case 100:
        return turn(part, phases[0], camera, s);
    case 101:
        return move(part, phases[1], camera, s);
    case 102:
        // Zoom in and zoom out share one speed, so each gets the other's phase as well and the two
        // arguments swap places in the next case.
        return zoom(true, phases[2], phases[3], camera, s);
    case 103:
        return zoom(false, phases[3], phases[2], camera, s);
    default:
        return 0;
    }
}

int CameraPanel::turn(int part, int& phase, CameraTransform& camera, const Settings& s)
{
    const double f = s.frameFactor;
    // A fresh press restarts at the rest speed and already moves the camera in this same report.
    if (phase == 1) {
        phase = 3;
        m_turn = kTurnRest;
    } else if (phase == 2) {
        // With a frame factor of 100 each report takes off one fifteenth, so a speed of 2 needs
        // about 77 reports to fall below 0.01. A factor under about 6.7 makes the result negative,
        // which also ends the movement.
        m_turn -= m_turn / (0.15 * f);
        if (m_turn < 0.01) {
            phase = 0;
            m_turn = kTurnRest;
            return 1;
        }
    } else {
        // At frame factor 100 and mouse speed 3 the speed grows by a tenth per report, 0.2 to
        // 0.22, up to a cap of 2.
        m_turn = std::min(m_turn + 30 * m_turn / (f * s.mouseSpeed), 200 / f);
    }
    switch (part) {
    case 1: camera.yaw -= m_turn; break;
    case 2: camera.yaw += m_turn; break;
    case 3: camera.pitch -= m_turn; break;
    case 4: camera.pitch += m_turn; break;
    default: break;
    }
    // Reaching exactly 0 or 90 is still allowed; only a step beyond it is pulled back and stops
    // the turn.
    if (camera.pitch < 0 || camera.pitch > 90) {
        camera.pitch = std::clamp(camera.pitch, 0.0, 90.0);
        phase = 0;
        m_turn = kTurnRest;
    }
    wrapAngle(camera.yaw);
    return 0;
}

int CameraPanel::move(int part, int& phase, CameraTransform& camera, const Settings& s)
{
    const double f = s.frameFactor;
    if (phase == 1) {
        phase = 3;
        m_move = kMoveRest;
    } else if (phase == 2) {
        m_move -= m_move / (0.15 * f);
        if (m_move < 0.0005) {
            phase = 0;
            m_move = kMoveRest;
            return 1;
        }
    } else if (phase == 3) {
        // At frame factor 100 the speed grows by one fifteenth per report, 0.02 to about 0.0213,
        // up to 0.08.
        m_move = std::min(m_move + m_move / (0.15 * f), 8 / f);
    }
    switch (part) {
    case 1: camera.x -= m_move; break;
    case 2: camera.x += m_move; break;
    case 3: camera.y += m_move; break;
    case 4: camera.y -= m_move; break;
    default: break;
    }
    const bool outside = camera.x < -6 || camera.x > 6 || camera.y < -3 || camera.y > 0.95;
    if (outside) {
        camera.x = std::clamp(camera.x, -6.0, 6.0);
        camera.y = std::clamp(camera.y, -3.0, 0.95);
        phase = 0;
        m_move = kMoveRest;
    }
    return 0;
}

int CameraPanel::zoom(bool in, int& phase, int& otherPhase, CameraTransform& camera, const Settings& s)
{
    // The other zoom button still running down: stop it first; the next press zooms this way.
    if (otherPhase != 0) {
        // The camera does not move in this report. Phase 1 makes the next report start this
        // direction from the rest speed.
        otherPhase = 0;
        m_zoom = kZoomRest;
        phase = 1;
        return 1;
    }
    // One divisor serves growth and run-down. With factor 100 and spin 0.1 it is 20, so 0.05 grows
    // to 0.0525, and the cap is 0.3.
    const double rate = 2 * s.frameFactor * s.tableSpin;
    if (phase == 1) {
        phase = 3;
        m_zoom = kZoomRest;
    } else if (phase == 2) {
        m_zoom -= m_zoom / rate;
        if (m_zoom < 0.0007) {
            phase = 0;
            m_zoom = kZoomRest;
            return 1;
        }
    } else if (phase == 3) {
        m_zoom = std::min(m_zoom + m_zoom / rate, 30 / s.frameFactor);
    }
    if (in) {
        camera.z += m_zoom;
        if (camera.z > 10) {
            camera.z = 10;
            phase = 0;
            m_zoom = kZoomRest;
        }
    } else {
        camera.z -= m_zoom;
        if (camera.z < -20) {
            camera.z = -20;
            phase = 0;
            m_zoom = kZoomRest;
        }
    }
    return 0;
}

} // namespace kelvra
