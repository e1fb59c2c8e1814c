/*
 * Turns a result code of the exchange into its message by position in a fixed table: -1 takes the
 * first text, -2 the second, and so on down to -34. A code outside that range gets a general text
 * that carries the number.
 */
#include "core/database/SyncMessages.h"

namespace kelvra {

std::string syncCodeMessage(int code)
{
    // The order has to follow the values in SyncCode. A text inserted in the middle would shift
    // every later message to the wrong code, so a new code takes the next lower number and its
    // text goes at the end.
    static const char* const texts[] = {
        "Receive error: fetching the fields file from the server failed.",
        "Receive error: expanding the fields file failed.",
        "Receive error: there was not enough memory for the fields table.",
        "Receive error: loading the fields table failed.",
        "Receive error: fetching the users file from the server failed.",
        "Receive error: expanding the users file failed.",
        "Receive error: there was not enough memory for the users table.",
        "Receive error: loading the users table failed.",
        "Receive error: the user does not exist on the server, or the password there is another.",
        "Receive error: opening the user's folder on the server failed.",
        "Receive message: there is no new data on the server.",
        "Receive message: there is no new valid data on the server.",
        "Send message: there are no new records to send.",
        "Send error: fetching the inbox counter (last.num) from the server failed.",
        "Send error: sending the data file to the server failed.",
        "Send error: sending the inbox counter (last.num) to the server failed.",
        "Send error: there was not enough memory for the users table.",
        "Send error: copying the users table failed.",
        "Send error: there was not enough memory for the data table.",
        "Send error: copying the data table failed.",
        "Send error: saving the data table failed.",
        "Send error: compressing the data table failed.",
        "New structure error: there was not enough memory for the user table.",
        "New structure error: copying the user table failed.",
        "New structure error: making the inbox counter (last.num) failed.",
        "New structure error: opening the root folder on the server failed.",
        "New structure error: there was not enough memory for the fields table.",
        "New structure error: copying the fields table failed.",
        "New structure error: saving the fields table failed.",
        "New structure error: compressing the fields table failed.",
        "New structure error: saving the user table failed.",
        "New structure error: compressing the user table failed.",
        "New structure error: sending the fields table to the server failed.",
        "New structure error: sending the user table to the server failed.",
    };
    // Counted from the table, so an appended text widens the accepted range by itself.
    constexpr int count = int(sizeof texts / sizeof texts[0]);
    // For example, -9 reads index 8, the unknown user text, and -34 reads index 33, the last one.
    if (code <= -1 && code >= -count)
        return texts[-code - 1];
    // Zero and positive codes end here too, even the 1 that stands for success, so a caller has to
    // sort out success first.
    return "Exchange error: another error occurred (code " + std::to_string(code) + ").";
}

} // namespace kelvra
