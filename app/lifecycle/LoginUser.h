#pragma once
// Who opens a database: the user "owner". A database whose owner row was renamed (the users page
// allows it) is opened by its first user with full access (Access 0) instead, so renaming the
// owner neither locks the database away nor takes its password protection off.

#include <cstdint>
#include <string>

namespace kelvra {

class Table;

struct LoginUser {
    std::string name;
    const uint8_t* record { nullptr }; // the user's row, read in place; null: nobody can log in
};

// The live "owner" row of a USERS table, else its first live row with Access 0.
LoginUser findLoginUser(const Table& users);

} // namespace kelvra
