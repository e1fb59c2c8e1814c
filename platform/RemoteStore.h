#pragma once
// A folder tree somewhere else that files are sent to and fetched from: an SFTP server
// (SftpStore.h) or a folder on a mounted file system (FolderStore.h). The server exchange of a
// shared database works through this interface only.
//
// Every operation answers a TransferResult. A file that is sent lands under a temporary name in
// its target folder first and takes its real name in one rename once it is complete, so a
// connection that drops mid-transfer never leaves a half file under a name a reader takes; a
// fetched file is written the same way on this side (AtomicFile). PutMode::New renames only when
// the name is still free, so two senders can never overwrite each other's file.
//
// Implemented: [x] interface, results, limits  [x] a cancel that any thread may call
//              [x] a test seam that watches transfers as they move

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvra {

namespace platform {

enum class TransferResult {
    Ok,
    Exists,         // the folder or file is there already (makeFolder, put with PutMode::New)
    NotFound,       // no such file or folder on the other side
    Refused,        // the other side answered but would not do it (rights, disk full, a name clash)
    Unreachable,    // no connection, or it broke or timed out: later calls will fail the same way
    HostKeyRefused, // the server's host key is not the one the known-hosts file holds for it
    LoginRefused,   // the server refused the user, the key or the password
    TooLarge,       // more bytes than the caller allowed
    Cancelled,      // cancel() was called
    LocalFileError, // the file on this side could not be read or written
};

// A short English name of a result, for messages and logs.
const char* transferResultName(TransferResult result);

enum class PutMode {
    Replace, // the new file takes the place of one of that name
    New,     // the file is sent only when no file of that name exists (Exists otherwise)
};

struct TransferLimits {
    int connectTimeoutSeconds { 15 };
    // A transfer slower than one byte a second for this long counts as a broken connection.
    int stallSeconds { 30 };
    // No single call takes longer than this.
    int callTimeoutSeconds { 600 };
    // Listings longer than this are refused (TooLarge): a hostile server cannot fill memory.
    int64_t maxListingBytes { int64_t(4) << 20 };
};

class RemoteStore {
public:
    virtual ~RemoteStore() = default;

    // Makes sure the other side answers (for SFTP: connects and logs in, checking the host key).
    virtual TransferResult open() = 0;
    // Ok when the folder was made, Exists when it was there already.
    virtual TransferResult makeFolder(const std::string& path) = 0;
    // Ok when the folder exists and can be listed.
    virtual TransferResult checkFolder(const std::string& path) = 0;
    virtual TransferResult put(const std::string& localPath, const std::string& remotePath, PutMode mode) = 0;
    // Fetches at most maxBytes into localPath (replaced whole, or left as it was on failure).
    virtual TransferResult get(const std::string& remotePath, const std::string& localPath, int64_t maxBytes) = 0;
    // The names in a folder ("." and ".." left out), in no particular order.
    virtual TransferResult list(const std::string& folder, std::vector<std::string>& names) = 0;
    virtual TransferResult remove(const std::string& path) = 0;
    // Makes the running call and every later one end with Cancelled. Safe from any thread.
    virtual void cancel() = 0;
};

// A flag owned by the caller that stops a store as cancel() does (null: none). It must outlive
// the store; setting it is safe from any thread.
using CancelFlag = const std::atomic<bool>*;

// True for a path that may be handed to a store: not empty, no control characters.
bool isValidRemotePath(const std::string& path);
// The folder part of a remote path ("" when it has no "/") and its last name.
std::string remoteFolderOf(const std::string& path);
std::string remoteNameOf(const std::string& path);
// A name for the temporary file of an upload to `remotePath`, in the same folder: it starts
// with a dot and ends in ".part", so listings for "*.tb" never take it.
std::string temporaryUploadName(const std::string& remotePath);

// Test seam: called on the transferring thread while a file is sent, with the remote path and
// the bytes handed over so far (a test stops the server there to break a transfer midway).
using TransferObserver = std::function<void(const std::string& remotePath, int64_t bytesSent)>;
void setTransferObserver(TransferObserver observer);
void notifyTransferObserver(const std::string& remotePath, int64_t bytesSent);

} // namespace platform

} // namespace kelvra
