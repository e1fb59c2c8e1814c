#pragma once
// The settings the program and its updater (nimbrel) share: nimbrel.ini in the user settings
// folder, section "Info", decimal integers:
//
//   period                          1 every week, 2 every month, 3 never; any other value: a
//                                   check at every exit of the program
//   last_day, last_month, last_year the local date of the last completed check
//
// and, section "Server", "address": the scheme and host of the update server (the release path
// follows it). There is no built-in server: without an address no check is ever made.
//
// A key that is missing or empty counts as missing; any other value is read as atoi reads it
// ("12abc" is 12, "abc" is 0). Both programs read and write the file through the ini engine,
// whose rewrites are atomic and locked against each other.
//
// Days between dates are real calendar days, for any year: the program never stops counting at a
// year boundary or at the end of a fixed range.

#include "core/Date.h"

#include <cstdint>
#include <string>

namespace kelvra {

namespace updatePeriod {
constexpr int32_t Weekly = 1;
constexpr int32_t Monthly = 2;
constexpr int32_t Never = 3;
} // namespace updatePeriod

// What follows the server's address in every address the updater fetches.
inline constexpr const char* kUpdateReleasePath = "/update/kelvra/usa/kvr/version1";

// The full path of nimbrel.ini (its folder is made when missing); answers 1.
int getUpdaterIniPath(std::string& out);

// The stored period, or `fallback` when it is missing.
int32_t readUpdatePeriod(const std::string& iniPath, int32_t fallback = updatePeriod::Weekly);
int writeUpdatePeriod(const std::string& iniPath, int32_t period);

// The update server's scheme and host (no trailing "/"); "" when none is set.
std::string readUpdateServer(const std::string& iniPath);

// 1 when a check is due on `today`, else 0. A missing period (or a missing file) becomes period 1
// and is due; so is a last check dated after today (the clock was set back), whose period is
// reset the same way. Only a completed check writes a date (recordCheckDate): a check that fails
// leaves the next one due, at the next exit. A missing or impossible last date is due without any
// write. Weekly is due after more than 7 days, monthly after more than 30.
int isUpdateDue(const std::string& iniPath, const Date& today);
// The same on nimbrel.ini and the local date.
int isUpdateDue();

// After a completed check: period 1 when it is missing, then today as the last check.
int recordCheckDate(const std::string& iniPath, const Date& today);

} // namespace kelvra
