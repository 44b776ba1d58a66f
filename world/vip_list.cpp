/*
 * Keeps the friends in a map inside one function-local static object, created on the first call of
 * getInstance.
 */
#include "world/vip_list.h"

VipList* VipList::getInstance()
{
    static VipList instance;
    return &instance;
}

void VipList::setEntry(uint32_t id, const std::string& name, bool online)
{
    // operator[] adds a blank entry for a new id or returns the existing one, so a pointer from
    // getEntry stays valid and sees the new values.
    VipEntry& entry = m_entries[id];
    entry.id = id;
    entry.name = name;
    entry.online = online;
}

bool VipList::setOnline(uint32_t id, bool online)
{
    EntryMap::iterator it = m_entries.find(id);
    if (it == m_entries.end())
        return false;
    it->second.online = online;
    return true;
}

const VipEntry* VipList::getEntry(uint32_t id) const
{
    EntryMap::const_iterator it = m_entries.find(id);
    if (it == m_entries.end())
        return nullptr;
    return &it->second;
}

bool VipList::removeEntry(uint32_t id)
{
    return m_entries.erase(id) != 0;
}

void VipList::clear()
{
    m_entries.clear();
}
