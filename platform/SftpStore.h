#pragma once
// The server exchange's SFTP connection, through libcurl (which speaks SFTP through libssh2).
//
// The server's host key must be in the known-hosts file named in the account: a server that is
// missing there, or shows another key, is refused; there is no way to accept a key blindly. The
// login is the user's key (a private key file, the public one beside it or derived from it) or
// the password when one is given. Paths starting with "/" are absolute on the server; any other
// path is taken from the account's home folder.
//
// SFTP version 3 has no rename that replaces a file: PutMode::Replace removes the old file just
// before its rename, and a reader in that moment finds no file and tries again.
//
// One store keeps one SSH connection open from call to call. Its calls run on one thread at a
// time; cancel() may come from any thread and also ends a call that waits on the network.
//
// Implemented: [x] host key checked against a known-hosts file  [x] key login
//              [x] password login (also as the one answer of a keyboard-interactive login); the
//                  tests cannot show it: the server they start runs without PAM and root
//              [x] folders, put (temporary name + rename; PutMode::New never overwrites),
//                  get (size cap), list, remove
//              [x] connect, stall and whole-call time-outs; cancel
//              [ ] ssh-agent keys, keys with a passphrase
//              [ ] RSA host keys: libssh2 1.10 only offers the SHA-1 signature modern servers
//                  refuse; ECDSA and Ed25519 host keys work

#include "platform/RemoteStore.h"

#include <memory>
#include <string>

namespace kelvra {

namespace platform {

struct SftpAccount {
    std::string host;         // a name, an IPv4 address or an IPv6 address (with or without [])
    int port { 22 };
    std::string user;
    std::string password;     // empty: key login only
    std::string knownHostsFile;
    std::string privateKeyFile; // empty: password login only
};

// Splits "host", "host:port", "[v6]:port" or "sftp://host:port/" into host and port (22 when
// none is given). False for anything else (a user part, a path, blanks, control characters).
bool parseSftpServer(const std::string& text, std::string& host, int& port);

// A store for the account; nothing is sent before the first call (open() connects).
std::unique_ptr<RemoteStore> makeSftpStore(const SftpAccount& account, const TransferLimits& limits = {},
    CancelFlag cancel = nullptr);

} // namespace platform

} // namespace kelvra
