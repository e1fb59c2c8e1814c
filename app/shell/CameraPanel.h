#pragma once
// What the camera panel's buttons do to the camera: the spin bar reports every frame while a pad
// or a zoom button is held or runs down ({5000, 101, code, part}), and each report turns, moves or
// zooms the global camera transform by a speed that grows while the button is held and shrinks
// after the release until the movement stops. The four spin buttons' phases (0 idle, 1 just
// pressed, 2 released, 3 held) are read and written here: a stop sets 0, a press becomes 3.
//
// Codes: 100 turn pad (parts 1 left, 2 right, 3 up, 4 down), 101 move pad, 102 zoom in, 103 zoom
// out. The turn keeps the pitch within 0..90 and wraps the yaw; the move keeps x within -6..6 and
// y within -3..0.95; zooming keeps z within -20..10. A bound reached stops the movement.
#include "frame/SceneState.h"

#include <array>

namespace kelvra {

class CameraPanel {
public:
    static constexpr double kTurnRest = 0.2;
    static constexpr double kMoveRest = 0.02;
    static constexpr double kZoomRest = 0.05;

    struct Settings {
        double frameFactor { 100 };
        double mouseSpeed { 3 };   // "GlobalParam.mouse_speed"
        double tableSpin { 0.1 };  // "GlobalParam.table_spin"
    };

    // phases: of the spin buttons of kinds 1-4. 1 when a movement stopped or a direction switched,
    // else 0.
    int command(int code, int part, std::array<int, 4>& phases, CameraTransform& camera, const Settings& settings);

    double turnSpeed() const { return m_turn; }
    double moveSpeed() const { return m_move; }
    double zoomSpeed() const { return m_zoom; }

private:
    int turn(int part, int& phase, CameraTransform& camera, const Settings& s);
    int move(int part, int& phase, CameraTransform& camera, const Settings& s);
    int zoom(bool in, int& phase, int& otherPhase, CameraTransform& camera, const Settings& s);

    double m_turn { kTurnRest };
    double m_move { kMoveRest };
    double m_zoom { kZoomRest };
};

} // namespace kelvra
