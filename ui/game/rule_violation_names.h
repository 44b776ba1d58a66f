#ifndef ZUNT_UI_GAME_RULE_VIOLATION_NAMES_H
#define ZUNT_UI_GAME_RULE_VIOLATION_NAMES_H

#include <cstdint>
#include <map>
#include <string>

// Display names of a rule-violation report's reason and action codes by client version; only
// version 810 has tables. Names are not translated.
class RuleViolationNames {
public:
    RuleViolationNames();

    // The name, or "Unknown Reason" for a version or code without one; valid for the life of
    // the program. A lookup never adds an entry.
    const std::string& getReasonName(int version, uint8_t code) const;
    // The name, or "Unknown Action".
    const std::string& getActionName(int version, uint8_t code) const;

private:
    typedef std::map<uint8_t, std::string> NameTable;

    std::map<int32_t, NameTable> m_actions;
    std::map<int32_t, NameTable> m_reasons;
};

#endif
