#pragma once
// The updater's own texts, in English as its windows have always shown them. Texts 0..11 are the
// classic ones; 12 and up say what the checks of the release description and of the downloaded
// setup program found, why a download failed, and that no server is set. Every box has the caption kUpdaterCaption.

#include <string>

namespace kelvra {

inline constexpr const char* kUpdaterCaption = "Update...";

namespace updaterText {
constexpr int UpgradeQuestion = 0;
constexpr int ServerUnreachableBox = 1;
constexpr int Null = 2;
constexpr int StopQuestion = 3;
constexpr int UpToDate = 4;
constexpr int Success = 5;
constexpr int Checking = 6;
constexpr int ServerIniError = 7;
constexpr int ServerUnreachableLog = 8;
constexpr int MajorVersionOffer = 9; // "%d": the new major version
constexpr int VersionIniError = 10;
constexpr int Downloading = 11;
constexpr int NotSigned = 12;
constexpr int NoSetupChecksum = 13;
constexpr int SetupDamaged = 14;
constexpr int RunningAsRoot = 15;
constexpr int SetupNotStarted = 16;
constexpr int DownloadFailed = 17; // "%s": the file, "%s": the cause
constexpr int NoServer = 18;
} // namespace updaterText

// Text n; an unknown n gives "".
std::string messageText(int n);

// The text without its carriage returns: the texts and the log keep "\r\n" line ends, while the
// toolkit, the desktop's boxes and a terminal break lines at "\n".
std::string withoutCarriageReturns(const std::string& text);

} // namespace kelvra
