/*
 * Fills the reason and action names once, at construction, and answers lookups from them. Each
 * table is keyed first by client version and then by code. Both getters go through lookUp and
 * replace its null with a fixed fallback text, so callers always get a usable string. A found name
 * is a reference into this object's own map and lasts as long as that entry does.
 */
#include "ui/game/rule_violation_names.h"

namespace {

// Versions are matched exactly, with no nearest-version search: 811 finds no table and gets the
// fallback names.
const int FILLED_VERSION = 810;

}  // namespace

RuleViolationNames::RuleViolationNames()
{
    // Indexing creates the version's empty table; the reference stays valid while it is filled
    // because map elements do not move.
    NameTable& reasons = m_reasons[FILLED_VERSION];
    const char* const reasonNames[] = {"Offensive Name",
                                       "Invalid Name Format",
                                       "Unsuitable Name",
                                       "Name Inciting Rule Violation",
                                       "Offensive Statement",
                                       "Spamming",
                                       "Illegal Advertising",
                                       "Off-Topic Public Statement",
                                       "Non-English Public Statement",
                                       "Inciting Rule Violation",
                                       "Bug Abuse",
                                       "Game Weakness Abuse",
                                       "Using Unofficial Software to Play",
                                       "Hacking",
                                       "Multi-Clienting",
                                       "Account Trading or Sharing",
                                       "Threatening Gamemaster",
                                       "Pretending to Have Influence on Rule Enforcement",
                                       "False Report to Gamemaster",
                                       "Destructive Behaviour",
                                       "Excessive Unjustified Player Killing",
                                       "Invalid Payment",
                                       "Spoiling Auction"};
    // The code is the position in the array, from 0 "Offensive Name" to 22 "Spoiling Auction".
    // Inserting or reordering a name therefore changes the meaning of every code after it.
    for (size_t code = 0; code < sizeof reasonNames / sizeof reasonNames[0]; ++code)
        reasons[static_cast<uint8_t>(code)] = reasonNames[code];
    // This code lies outside the run above. Codes 23 to 254 have no entry and get the same words
    // from the getter's fallback.
    reasons[255] = "Unknown Reason";

    NameTable& actions = m_actions[FILLED_VERSION];
    const char* const actionNames[] = {"Notation",
                                       "Name Report",
                                       "Banishment",
                                       "Name Report + Banishment",
                                       "Banishment + Final Warning",
                                       "Name Report + Banishment + Final Warning",
                                       "Statement Report",
                                       "Deletion"};
    // Codes 0 to 7 by position. Unlike the reasons there is no entry for 255, which ends in the
    // fallback too.
    for (size_t code = 0; code < sizeof actionNames / sizeof actionNames[0]; ++code)
        actions[static_cast<uint8_t>(code)] = actionNames[code];
}

namespace {

// The table's name of the code, or null; finds without adding.
const std::string* lookUp(const std::map<int32_t, std::map<uint8_t, std::string>>& tables, int version,
                          uint8_t code)
{
    auto table = tables.find(version);
    if (table == tables.end())
        return nullptr;
    auto name = table->second.find(code);
    return name == table->second.end() ? nullptr : &name->second;
}

}  // namespace

const std::string& RuleViolationNames::getReasonName(int version, uint8_t code) const
{
    // Static because a reference to it is returned; an ordinary local would be gone by the time
    // the caller read it.
    static const std::string unknown = "Unknown Reason";
    const std::string* name = lookUp(m_reasons, version, code);
    return name ? *name : unknown;
}

const std::string& RuleViolationNames::getActionName(int version, uint8_t code) const
{
    static const std::string unknown = "Unknown Action";
    const std::string* name = lookUp(m_actions, version, code);
    return name ? *name : unknown;
}
