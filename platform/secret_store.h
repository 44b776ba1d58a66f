#ifndef ZUNT_PLATFORM_SECRET_STORE_H
#define ZUNT_PLATFORM_SECRET_STORE_H

#include <string>

// The per-user protected store of the saved login password: the desktop's Secret Service
// (libsecret over the session D-Bus). The program keeps at most one entry, which holds the
// password and names the account it belongs to. There is no fallback: when no Secret Service
// can be reached, nothing is saved anywhere. A call that fails for a reason worth telling the
// user sets failure, when given, to what failed and why ("lookup: no session bus"); a clear
// without any store fails quietly (there is no entry to remove).
class SecretStore {
public:
    // Replaces the program's entry with one for this account. False when the store failed.
    static bool store(const std::string& account, const std::string& password,
                      std::string* failure = nullptr);
    // The password saved for exactly this account; false when there is none or the store failed.
    static bool lookup(const std::string& account, std::string& password, std::string* failure = nullptr);
    // Removes the program's entry, whichever account it names. False when the store failed.
    static bool clear(std::string* failure = nullptr);
    // True when a session bus address is known, so the store can be asked at all.
    static bool reachable();

    // The entry's schema ("zunt.login"); tests that run side by side each use their own.
    static void setSchemaName(const std::string& name);
};

#endif
