/*
 * Asks CUPS for the default destination and its paper size, and streams a finished PDF to a named
 * destination as a single job. Both functions look the destination up afresh and free it before
 * they return, so no CUPS state is kept between calls.
 */
#include "platform/print/CupsPrinter.h"

#include <cups/cups.h>

#include <fcntl.h>
#include <unistd.h>

namespace kelvra::platform {

std::optional<PrinterInfo> defaultPrinter()
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return std::nullopt;
    PrinterInfo info;
    info.name = dest->name;
    cups_dinfo_t* dinfo = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (dinfo) {
        cups_size_t size;
        // When no usable size comes back, PrinterInfo keeps its own defaults. A sheet of 21000 by
        // 29700 gives 21000 * 72 / 2540 = 595.28 and 841.89 points.
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, dinfo, 0, &size) && size.width > 0 && size.length > 0) {
            // CUPS gives hundredths of millimetres.
            info.widthPoints = size.width * 72.0 / 2540.0;
            info.heightPoints = size.length * 72.0 / 2540.0;
        }
        cupsFreeDestInfo(dinfo);
    }
    cupsFreeDests(1, dest);
    return info;
}

bool submitPdf(const std::string& printer, const std::string& path, const std::string& title)
{
    // Opened before CUPS is contacted, so an unreadable file never creates a job.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest) {
        ::close(fd);
        return false;
    }
    bool ok = false;
    cups_dinfo_t* dinfo = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    int jobId = 0;
    if (dinfo && cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, dinfo, &jobId, title.c_str(), 0, nullptr) == IPP_STATUS_OK) {
        if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, dinfo, jobId, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1)
            == HTTP_STATUS_CONTINUE) {
            ok = true;
            char buffer[16384];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n == 0)
                    break;
                // A failed read is tested first, so a negative count never reaches the size_t
                // conversion.
                if (n < 0 || cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(n)) != HTTP_STATUS_CONTINUE) {
                    ok = false;
                    break;
                }
            }
            // Finishing is needed after a failed write too; it can only turn success into failure.
            if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, dinfo) != IPP_STATUS_OK)
                ok = false;
        }
        // The job already exists at this point, so any failure cancels it rather than leaving a
        // partial one queued.
        if (!ok)
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
    }
    if (dinfo)
        cupsFreeDestInfo(dinfo);
    cupsFreeDests(1, dest);
    ::close(fd);
    return ok;
}

} // namespace kelvra::platform
