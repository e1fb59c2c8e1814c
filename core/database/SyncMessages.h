#pragma once
// The result codes of the server exchange and the messages they give. Each message names its
// step (receive, send or new structure) and whether it is an error or only a message.

#include <string>

namespace kelvra {

namespace SyncCode {
inline constexpr int FieldsFetch = -1;
inline constexpr int FieldsExpand = -2;
inline constexpr int FieldsMemory = -3;
inline constexpr int FieldsLoad = -4;
inline constexpr int UsersFetch = -5;
inline constexpr int UsersExpand = -6;
inline constexpr int UsersMemory = -7;
inline constexpr int UsersLoad = -8;
inline constexpr int UnknownUser = -9;
inline constexpr int UserFolder = -10;
inline constexpr int NoNewData = -11;
inline constexpr int NoValidData = -12;
inline constexpr int NothingToSend = -13;
inline constexpr int CounterFetch = -14;
inline constexpr int DataSend = -15;
inline constexpr int CounterSend = -16;
inline constexpr int SendUsersMemory = -17;
inline constexpr int SendUsersCopy = -18;
inline constexpr int SendDataMemory = -19;
inline constexpr int SendDataCopy = -20;
inline constexpr int SendDataSave = -21;
inline constexpr int SendDataCompress = -22;
inline constexpr int StructureUsersMemory = -23;
inline constexpr int StructureUsersCopy = -24;
inline constexpr int StructureCounter = -25;
inline constexpr int StructureRoot = -26;
inline constexpr int StructureFieldsMemory = -27;
inline constexpr int StructureFieldsCopy = -28;
inline constexpr int StructureFieldsSave = -29;
inline constexpr int StructureFieldsCompress = -30;
inline constexpr int StructureUsersSave = -31;
inline constexpr int StructureUsersCompress = -32;
inline constexpr int StructureFieldsSend = -33;
inline constexpr int StructureUsersSend = -34;
}

// The message of a result code (any code outside -1..-34 gives the "other error" text).
std::string syncCodeMessage(int code);

// Messages without a code.
namespace SyncText {
inline constexpr const char* NotFinished = "The exchange with the server has not finished yet.";
inline constexpr const char* StartFailed = "Starting the exchange with the server failed.";
inline constexpr const char* NoDepot = "Starting the exchange failed: the database names no folder on the server.";
inline constexpr const char* ConnectFailed = "Connecting to the server failed";
inline constexpr const char* ReceiveFailed = "Receive error: receiving from the server failed.";
inline constexpr const char* SendFailed = "Send error: sending to the server failed.";
inline constexpr const char* UnexpectedState = "Receive message: a received record has an unexpected state.";
}

} // namespace kelvra
