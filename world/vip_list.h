#ifndef ZUNT_WORLD_VIP_LIST_H
#define ZUNT_WORLD_VIP_LIST_H

#include <cstdint>
#include <map>
#include <string>

// One friend of the VIP list.
struct VipEntry {
    uint32_t id = 0;
    std::string name;
    bool online = false;
};

// The player's friends by creature id, kept in id order. One object for the process.
class VipList {
public:
    typedef std::map<uint32_t, VipEntry> EntryMap;

    static VipList* getInstance();

    // Enters the friend, replacing an entry of the same id.
    void setEntry(uint32_t id, const std::string& name, bool online);
    // Sets the online state of a friend that is listed; false (nothing changed) otherwise.
    bool setOnline(uint32_t id, bool online);
    // The entry of the id, or null.
    const VipEntry* getEntry(uint32_t id) const;
    // Erases the friend; false when the id is not listed.
    bool removeEntry(uint32_t id);
    // Forgets every friend (a new game begins with the new account's list).
    void clear();

    const EntryMap& getEntries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }

private:
    VipList() = default;
    ~VipList() = default;
    VipList(const VipList&) = delete;
    VipList& operator=(const VipList&) = delete;

    EntryMap m_entries;
};

#endif
