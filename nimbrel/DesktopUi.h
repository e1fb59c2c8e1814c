#pragma once
// The updater without a window (no display, no GL): the log and the download progress on standard output, boxes
// and questions as the desktop's own message boxes (caption "Update...").

#include "nimbrel/UpdateRun.h"

namespace kelvra {

class DesktopUi : public UpdaterUi {
public:
    void log(const std::string& text) override;
    void message(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void progress(int64_t done, int64_t total) override;

private:
    int m_lastPercent { -1 };
};

} // namespace kelvra
