/*
 * Swaps three of the world's notification hooks for lambdas that forward to the virtual methods of
 * the current recorder, each of which appends a text line to the event list. The saved hook set
 * and the saved current recorder form a chain, so recorders can nest, but they must be destroyed
 * in the reverse order of their making.
 */
#ifndef ZUNT_TESTS_SUPPORT_RECORDING_WORLD_NOTIFICATIONS_H
#define ZUNT_TESTS_SUPPORT_RECORDING_WORLD_NOTIFICATIONS_H

#include <string>
#include <vector>

#include "world/world_notifications.h"

namespace testsupport {

// Installs itself as the world's notification hooks while it lives (the hooks it replaced come
// back after it) and records each notification as the recording game mode does:
// "closeContainer|index", "closeTrade", "onCreatureMove|id|x,y,z|x,y,z".
class RecordingWorldNotifications {
public:
    std::vector<std::string> events;

    // Both old values are read in the initialiser list, before the body overwrites them. Hooks not
    // assigned below stay as they were.
    RecordingWorldNotifications() : m_previous(worldNotifications()), m_previousCurrent(s_current)
    {
        s_current = this;
        WorldNotifications& hooks = worldNotifications();
        // The lambdas capture nothing and look up s_current when called, so a subclass's override
        // runs, and only the innermost recorder hears the call.
        hooks.closeContainer = [](int index) { s_current->closeContainer(index); };
        hooks.closeTrade = [] { s_current->closeTrade(); };
        hooks.onCreatureMove = [](uint32_t id, const Position& from, const Position& to) {
            s_current->onCreatureMove(id, from, to);
        };
    }
    virtual ~RecordingWorldNotifications()
    {
        // Assigning the whole set back also undoes any hook changed while this object lived.
        worldNotifications() = m_previous;
        s_current = m_previousCurrent;
    }
    RecordingWorldNotifications(const RecordingWorldNotifications&) = delete;
    RecordingWorldNotifications& operator=(const RecordingWorldNotifications&) = delete;

    void clear() { events.clear(); }
    // Lines that start with prefix.
    std::vector<std::string> matching(const std::string& prefix) const
    {
        // An empty prefix matches every line, and "closeContainer|1" matches "closeContainer|12"
        // too.
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.compare(0, prefix.size(), prefix) == 0)
                out.push_back(e);
        return out;
    }

    virtual void closeContainer(int index) { events.push_back("closeContainer|" + std::to_string(index)); }
    virtual void closeTrade() { events.push_back("closeTrade"); }
    virtual void onCreatureMove(uint32_t id, const Position& from, const Position& to)
    {
        events.push_back("onCreatureMove|" + std::to_string(id) + "|" + pos(from) + "|" + pos(to));
    }

    static std::string pos(const Position& p)
    {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    }

private:
    WorldNotifications m_previous;
    RecordingWorldNotifications* m_previousCurrent;
    // Null while no recorder lives; inline gives all translation units the same pointer.
    static inline RecordingWorldNotifications* s_current = nullptr;
};

}  // namespace testsupport

#endif
