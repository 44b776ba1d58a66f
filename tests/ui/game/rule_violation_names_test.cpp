/*
 * Looks up reason and action names by client version and code, comparing the text for known and
 * unknown pairs and then the addresses of the returned strings, so a fallback must be one shared
 * object and not just equal text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/game/rule_violation_names.h"

namespace {

TEST(RuleViolationNames, LookupsByVersionAndCode)
{
    const RuleViolationNames names;
    struct Case {
        int version;
        bool reason;
        int code;
        const char* name;
    } cases[] = {
        {810, true, 0, "Offensive Name"},  {810, true, 22, "Spoiling Auction"},
        {810, true, 23, "Unknown Reason"}, {810, true, 255, "Unknown Reason"},
        {810, false, 0, "Notation"},       {810, false, 7, "Deletion"},
        {810, false, 8, "Unknown Action"}, {810, false, 255, "Unknown Action"},
        {854, true, 0, "Unknown Reason"},  {854, false, 7, "Unknown Action"},
    };
    for (const Case& c : cases) {
        // Both lookups return references, so name refers to the stored string without a copy.
        const std::string& name = c.reason ? names.getReasonName(c.version, uint8_t(c.code))
                                           : names.getActionName(c.version, uint8_t(c.code));
        EXPECT_EQ(name, c.name) << c.version << (c.reason ? " reason " : " action ") << c.code;
    }
    // Fallbacks are one lasting string each, and no lookup made a table for version 854.
    EXPECT_EQ(&names.getReasonName(854, 1), &names.getReasonName(700, 9));
    EXPECT_EQ(&names.getActionName(854, 1), &names.getActionName(810, 200));
    // Code 23 is one past 22, the highest named reason tested; it must give the same object as a
    // version without names.
    EXPECT_EQ(&names.getReasonName(810, 23), &names.getReasonName(1, 1));
    // A second instance must return the same address, so the fallback does not belong to one
    // instance.
    const RuleViolationNames other;
    EXPECT_EQ(&other.getActionName(854, 0), &names.getActionName(854, 0));
}

}  // namespace
