#pragma once
// The CUPS side of printing: the default destination and the submission of a finished PDF to it.
// No dialog is shown; a desktop without a default printer simply has none.
//
// Implemented: [x] default destination and its default media size  [x] one PDF job per printout
//              [ ] choosing a printer other than the default

#include <optional>
#include <string>

namespace kelvra::platform {

struct PrinterInfo {
    std::string name;
    double widthPoints { 595.28 };
    double heightPoints { 841.89 };
};

// The default CUPS destination, or nothing when there is none (or no CUPS server answers).
std::optional<PrinterInfo> defaultPrinter();

// Sends the PDF file at `path` to the named destination as one job titled `title`. True when
// CUPS accepted the whole document.
bool submitPdf(const std::string& printer, const std::string& path, const std::string& title);

} // namespace kelvra::platform
