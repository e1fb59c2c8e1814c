// The exchange thread (ThreadSendAndReceive): connect, the structure upload when asked for, the
// user check, receive, send, disconnect. It moves files only; every piece of table work is
// handed to the document's thread (SyncDocument.h).
//
// The server folder tree, under the depot path (the root):
//   root/fields.tb               gzip of a table file: DATA's structure, no records
//   root/user.tb                 gzip of a table file: USERS with its rows (passwords as hashes)
//   root/<user>/last.num         int32 little-endian: the number of the next inbox file
//   root/<user>/<n>.tb           gzip of a table file: records another user sent to <user>
// <user> is the user name made safe as a folder name (ServerNames.h). Inbox files are taken with
// a rename that fails when the name exists, so two senders never overwrite each other; last.num
// only tells where to start looking.
//
// Retries: a fetch or put that the server refused or could not find is tried again with pauses
// growing from 0.1 s to 5 s, for at most two minutes; a connection that broke is not hammered,
// the step fails at once.
#include "core/database/SyncSession.h"

#include "core/Ferrox.h"
#include "core/PathNames.h"
#include "core/database/MemDBFile.h"
#include "core/database/ServerNames.h"
#include "core/database/SyncDocument.h"
#include "core/database/SyncMessages.h"
#include "platform/Clock.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra {

namespace {

constexpr uint64_t kRetryBudgetMs = 120000;
constexpr uint64_t kFirstPauseMs = 100;
constexpr uint64_t kLongestPauseMs = 5000;
constexpr int kInboxTries = 100;
// What a file from the server may expand to: inbox files are other people's input.
constexpr uint64_t kExpandLimit = uint64_t(512) << 20;

using platform::TransferResult;

class Exchange {
public:
    Exchange(SyncSession& session, FerroxHandle handle)
        : s(session)
        , h(handle)
        , root(session.settings().depotPath)
    {
    }

    SyncSession& s;
    FerroxHandle h;
    std::string root;

    std::string local(const std::string& name) const { return s.settings().workFolder + "/" + name; }
    std::string remote(const std::string& a, const std::string& b = {}) const
    {
        std::string out;
        joinPath(root, a, out);
        if (!b.empty()) {
            std::string more;
            joinPath(out, b, more);
            out = more;
        }
        return out;
    }
    void report(int code) const
    {
        if (code != kSyncStopped)
            s.say(syncCodeMessage(code));
    }
    // A call failed: whether calling again may help (a file briefly missing while another user
    // replaces it, a share that answered "busy").
    bool worthRetrying() const
    {
        const TransferResult why = iLastResult(h);
        return why == TransferResult::NotFound || why == TransferResult::Refused;
    }
    bool stopped() const { return s.stopping() || iLastResult(h) == TransferResult::Cancelled; }

    // Runs `call` until it succeeds, pausing longer each time, for at most the retry budget.
    // 1, 0 when it kept failing, kSyncStopped.
    template <class Call>
    int retrying(Call call)
    {
        const uint64_t start = platform::monotonicMs();
        uint64_t pause = kFirstPauseMs;
        for (;;) {
            if (call())
                return 1;
            if (stopped())
                return kSyncStopped;
            if (!worthRetrying() || platform::monotonicMs() - start > kRetryBudgetMs)
                return 0;
            s.pause(pause);
            pause = std::min(pause * 2, kLongestPauseMs);
        }
    }
};

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

bool expandInPlace(const std::string& path)
{
    const std::string expanded = path + ".expanded";
    if (iDecompress(path.c_str(), expanded.c_str(), nullptr, kExpandLimit) != 1) {
        removeFile(expanded);
        return false;
    }
    return ::rename(expanded.c_str(), path.c_str()) == 0;
}

bool compressInPlace(const std::string& path)
{
    const std::string compressed = path + ".gz";
    if (!iCompress(path.c_str(), compressed.c_str(), nullptr)) {
        removeFile(compressed);
        return false;
    }
    return ::rename(compressed.c_str(), path.c_str()) == 0;
}

bool writeCounter(const std::string& path, int32_t n)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(uint32_t(n) >> (8 * i));
    return platform::saveFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes), 4), 0600);
}

bool readCounter(const std::string& path, int32_t& n)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    uint8_t bytes[5];
    if (!fd.valid() || platform::readFully(fd.get(), bytes, sizeof bytes) != 4)
        return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(bytes[i]) << (8 * i);
    n = int32_t(v);
    return true;
}

// Fetches a table file of the root and expands it: 1, -1 (fetch), -2 (expand), kSyncStopped.
int downloadTableFile(Exchange& x, const std::string& name, const std::string& localPath)
{
    const std::string from = x.remote(name);
    const int fetched = x.retrying([&] { return iGetFile(x.h, from.c_str(), localPath.c_str(), 1024) != 0; });
    if (fetched != 1)
        return fetched == kSyncStopped ? kSyncStopped : -1;
    if (!expandInPlace(localPath)) {
        removeFile(localPath);
        return -2;
    }
    return 1;
}

// The fields codes -1..-4 as the users file gives them (-5..-8).
int asUsersCode(int code) { return code <= -1 && code >= -4 ? code - 4 : code; }

int uploadStructure(Exchange& x)
{
    const std::string users = x.local("user.tb");
    const std::string fields = x.local("fields.tb");
    const std::string counter = x.local("last.num");
    std::vector<std::string> folders;
    const int saved = x.s.onOwner([&] { return sync::saveStructureFiles(x.s.document(), users, fields, folders); });
    if (saved != 1)
        return saved;
    int result = 1;
    if (!writeCounter(counter, 0))
        result = SyncCode::StructureCounter;
    else if (!compressInPlace(fields))
        result = SyncCode::StructureFieldsCompress;
    else if (!compressInPlace(users))
        result = SyncCode::StructureUsersCompress;
    if (result == 1) {
        iCreateFolder(x.h, x.root.c_str());
        if (!iSetCurrentFolder(x.h, x.root.c_str()))
            result = x.stopped() ? kSyncStopped : SyncCode::StructureRoot;
    }
    for (size_t i = 0; result == 1 && i < folders.size(); ++i) {
        // Only a new folder gets a counter: an existing one keeps its place.
        const std::string folder = x.remote(folders[i]);
        if (iCreateFolder(x.h, folder.c_str()))
            iPutFile(x.h, counter.c_str(), x.remote(folders[i], "last.num").c_str(), FerroxPut::Replace);
        if (x.stopped())
            result = kSyncStopped;
    }
    if (result == 1 && !iPutFile(x.h, fields.c_str(), x.remote("fields.tb").c_str(), FerroxPut::Replace))
        result = x.stopped() ? kSyncStopped : SyncCode::StructureFieldsSend;
    if (result == 1 && !iPutFile(x.h, users.c_str(), x.remote("user.tb").c_str(), FerroxPut::Replace))
        result = x.stopped() ? kSyncStopped : SyncCode::StructureUsersSend;
    removeFile(users);
    removeFile(fields);
    removeFile(counter);
    return result;
}

int checkUser(Exchange& x)
{
    const std::string users = x.local("user.tb");
    int result = asUsersCode(downloadTableFile(x, "user.tb", users));
    if (result == 1)
        result = x.s.onOwner([&] { return sync::checkServerUser(x.s.document(), users); });
    removeFile(users);
    return result;
}

// Lists, fetches and expands the inbox files of the user, sorted by their numbers.
int fetchInbox(Exchange& x, const std::string& folder, std::vector<InboxFile>& inbox)
{
    if (!iSetCurrentFolder(x.h, x.remote(folder).c_str()))
        return x.stopped() ? kSyncStopped : SyncCode::UserFolder;
    if (iFindFile(x.h, "*.tb")) {
        int more = 0;
        do {
            more = iFindNextFile(x.h);
            std::string name;
            if (!iGetFileName(x.h, name))
                continue;
            // Only "<n>.tb": a name from the server never becomes a path of its own here.
            const int32_t number = inboxFileNumber(name);
            if (number < 0)
                continue;
            InboxFile file;
            file.number = number;
            file.localPath = x.local("inbox-" + std::to_string(number) + ".tb");
            file.serverPath = x.remote(folder, name);
            if (!iGetFile(x.h, name.c_str(), file.localPath.c_str(), 1024)) {
                if (x.stopped())
                    return kSyncStopped;
                continue;
            }
            if (!expandInPlace(file.localPath)) {
                removeFile(file.localPath);
                continue;
            }
            inbox.push_back(std::move(file));
        } while (more);
    }
    if (x.stopped())
        return kSyncStopped;
    if (inbox.empty())
        return SyncCode::NoNewData;
    std::stable_sort(inbox.begin(), inbox.end(),
        [](const InboxFile& a, const InboxFile& b) { return a.number < b.number; });
    return 1;
}

int receive(Exchange& x)
{
    const std::string users = x.local("user.tb");
    const std::string fields = x.local("fields.tb");
    std::vector<InboxFile> inbox;
    int result = asUsersCode(downloadTableFile(x, "user.tb", users));
    if (result == 1)
        result = downloadTableFile(x, "fields.tb", fields);
    if (result == 1)
        result = fetchInbox(x, serverFolderName(x.s.settings().userName), inbox);
    if (result == 1) {
        result = x.s.onOwner([&] {
            return sync::mergeReceived(x.s.document(), users, fields, inbox, [&](const std::string& t) { x.s.say(t); });
        });
    }
    for (const InboxFile& file : inbox)
        removeFile(file.localPath);
    removeFile(users);
    removeFile(fields);
    // Only what is now in the database leaves the server.
    if (result == 1) {
        for (const InboxFile& file : inbox) {
            if (file.merged)
                iRemoveFile(x.h, file.serverPath.c_str());
        }
    }
    return result;
}

// Puts the data file into one user's inbox: 1, -14, -15, -16 or kSyncStopped. *delivered tells
// whether the inbox file arrived (also when only the counter could not be written after it).
int deliver(Exchange& x, const std::string& folder, const std::string& dataFile, bool* delivered)
{
    *delivered = false;
    const std::string counter = x.local("last.num");
    const std::string counterPath = x.remote(folder, "last.num");
    const int fetched = x.retrying([&] { return iGetFile(x.h, counterPath.c_str(), counter.c_str(), 1024) != 0; });
    int32_t n = 0;
    if (fetched == kSyncStopped)
        return kSyncStopped;
    if (fetched != 1 || !readCounter(counter, n)) {
        removeFile(counter);
        return SyncCode::CounterFetch;
    }
    if (n < 0)
        n = 0;
    bool put = false;
    for (int tries = 0; tries < kInboxTries && !put; ++tries, ++n) {
        const std::string target = x.remote(folder, std::to_string(n) + ".tb");
        if (iPutFile(x.h, dataFile.c_str(), target.c_str(), FerroxPut::New)) {
            put = true;
            break;
        }
        if (x.stopped()) {
            removeFile(counter);
            return kSyncStopped;
        }
        // Another sender took this number: the next one. Any other failure ends the delivery.
        if (iLastResult(x.h) != TransferResult::Exists)
            break;
    }
    if (!put) {
        removeFile(counter);
        return SyncCode::DataSend;
    }
    *delivered = true;
    int result = 1;
    if (!writeCounter(counter, n + 1)) {
        result = SyncCode::CounterSend;
    } else {
        const int sent = x.retrying(
            [&] { return iPutFile(x.h, counter.c_str(), counterPath.c_str(), FerroxPut::Replace) != 0; });
        if (sent != 1)
            result = sent == kSyncStopped ? kSyncStopped : SyncCode::CounterSend;
    }
    removeFile(counter);
    return result;
}

int send(Exchange& x)
{
    const std::string dataFile = x.local("data.tb");
    std::vector<std::string> recipients;
    SentRecords sent;
    int result = x.s.onOwner([&] { return sync::saveSendFile(x.s.document(), dataFile, recipients, sent); });
    if (result != 1) {
        removeFile(dataFile);
        return result;
    }
    if (!compressInPlace(dataFile)) {
        removeFile(dataFile);
        return SyncCode::SendDataCompress;
    }
    int deliveredTo = 0;
    bool everyone = true;
    for (const std::string& folder : recipients) {
        bool arrived = false;
        const int r = deliver(x, folder, dataFile, &arrived);
        if (r == kSyncStopped) {
            everyone = false;
            break;
        }
        if (arrived)
            ++deliveredTo;
        else
            everyone = false;
        if (r != 1)
            x.s.say(syncCodeMessage(r) + " (" + folder + ")");
    }
    removeFile(dataFile);
    // The marks go only when every other user has the records; then only for the records that
    // are still as they were sent.
    if (everyone)
        x.s.onOwner([&] { return x.s.document().clearSentMarks(sent); });
    // With no other user there is nobody to miss the records: nothing failed.
    return recipients.empty() ? 1 : deliveredTo;
}

} // namespace

void ThreadSendAndReceive(SyncSession& session)
{
    const SyncSettings& settings = session.settings();
    TransferResult connected = TransferResult::Ok;
    FerroxConnectOptions options;
    options.stop = session.stopFlag();
    options.result = &connected;
    options.sshFiles = &settings.sshFiles;
    const FerroxHandle handle = iConnect(settings.mode, settings.server.c_str(), settings.serverUser.c_str(),
        settings.serverPassword.c_str(), nullptr, options);
    if (!handle) {
        if (!session.stopping())
            session.say(std::string(SyncText::ConnectFailed) + ": " + platform::transferResultName(connected) + ".");
        return;
    }
    Exchange x(session, handle);
    bool goOn = true;
    if (settings.uploadStructure) {
        const int r = uploadStructure(x);
        if (r < 1) {
            x.report(r);
            goOn = false;
        }
    }
    if (goOn) {
        const int r = checkUser(x);
        if (r < 1) {
            x.report(r);
            goOn = false;
        }
    }
    if (goOn) {
        const int r = receive(x);
        if (r == 0) {
            session.say(SyncText::ReceiveFailed);
            goOn = false;
        } else if (r == kSyncStopped) {
            goOn = false;
        } else if (r < 0) {
            x.report(r);
        }
    }
    if (goOn) {
        const int r = send(x);
        if (r == 0)
            session.say(SyncText::SendFailed);
        else if (r < 0)
            x.report(r);
    }
    iDisconnect(handle);
}

} // namespace kelvra
