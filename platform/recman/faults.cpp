/*
 * Turns a fault setting into rules and tells, for an operation on a file, which status a rule
 * prescribes. Parse must come first; Check then counts the matching calls in the rules themselves,
 * so its answers depend on the calls before. CheckFaultSetting parses into a throwaway plan just
 * for the error text.
 */
#include "platform/recman/faults.h"

#include <charconv>

#include "platform/dos.h"
#include "platform/recman/keys.h"

namespace plat::recman {
namespace {

bool Number(const std::string& text, long low, long high, long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be one number in range, so "12x", "+5" and an empty text fail. value is to
  // be used only after true.
  return !text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

}  // namespace

// Parse and Check both bring names to this form, so "tool.exe." in a rule matches TOOL.EXE.
std::string NormalFileName(const std::string& name) {
  std::string normal = dos::Upper(name);
  while (!normal.empty() && (normal.back() == '.' || normal.back() == ' ')) normal.pop_back();
  return normal;
}

std::string FaultPlan::Parse(const std::string& setting) {
  // The old rules go first and the new ones are stored only when all have parsed, so a faulty
  // setting leaves no rules.
  rules_.clear();
  if (setting.empty()) return "";
  std::vector<Rule> rules;
  std::vector<std::string> texts = Split(setting, ';');
  for (std::size_t r = 0; r < texts.size(); ++r) {
    const std::string where = "rule " + std::to_string(r + 1) + " (\"" + texts[r] + "\"): ";
    if (texts[r].empty()) {
      if (r + 1 == texts.size() && r > 0) break;  // a closing ";"
      return where + "empty rule";
    }
    Rule rule;
    bool hasOp = false, hasFile = false, hasStatus = false;
    for (const std::string& field : Split(texts[r], ',')) {
      std::size_t eq = field.find('=');
      if (eq == std::string::npos) return where + "\"" + field + "\" is not name=value";
      std::string name = field.substr(0, eq), value = field.substr(eq + 1);
      long number = 0;
      // A second op fails this test and falls through to the "given twice" message; the other
      // fields work the same way.
      if (name == "op" && !hasOp) {
        hasOp = true;
        if (value == "*")
          rule.anyOperation = true;
        else if (Number(value, 0, 499, number))
          rule.operation = static_cast<int>(number);
        else
          return where + "op must be an operation number 0 to 499 or *";
      } else if (name == "file" && !hasFile) {
        hasFile = true;
        if (value.empty() || value.find_first_of("\\/:") != std::string::npos)
          return where + "file must be a DOS file name without a directory, or *";
        rule.file = value == "*" ? "*" : NormalFileName(value);
      } else if (name == "status" && !hasStatus) {
        hasStatus = true;
        if (!Number(value, 0, 32767, number)) return where + "status must be 0 to 32767";
        rule.status = static_cast<int16_t>(number);
      } else if (name == "nth" && rule.nth == 0 && rule.count == 0) {
        if (!Number(value, 1, 1000000000, number)) return where + "nth must be 1 or more";
        // Values start at 1, so 0 in nth or count means that the field was not given.
        rule.nth = number;
      } else if (name == "count" && rule.nth == 0 && rule.count == 0) {
        if (!Number(value, 1, 1000000000, number)) return where + "count must be 1 or more";
        rule.count = number;
      } else if (name == "op" || name == "file" || name == "status" || name == "nth" ||
                 name == "count") {
        return where + "\"" + name + "\" is given twice (nth and count exclude each other)";
      } else {
        return where + "unknown field \"" + name + "\" (op, file, status, nth, count)";
      }
    }
    if (!hasOp || !hasFile || !hasStatus) return where + "op, file and status are required";
    rules.push_back(rule);
  }
  rules_ = std::move(rules);
  return "";
}

int FaultPlan::Check(int operation, const std::string& dosName) {
  int result = -1;
  std::string name = NormalFileName(dosName);
  for (Rule& rule : rules_) {
    if (!rule.anyOperation && rule.operation != operation) continue;
    if (rule.file != "*" && rule.file != name) continue;
    // Every matching rule counts the call, even when an earlier one has already decided the
    // result, so the loop must not stop early.
    ++rule.seen;
    // nth=3 applies to the third matching call only, count=2 to the first two, and a rule with
    // neither to all of them.
    bool applies = rule.nth ? rule.seen == rule.nth : !rule.count || rule.seen <= rule.count;
    // The first applying rule in the setting's order wins. -1 means that none applies, which keeps
    // a prescribed status of 0 distinct.
    if (applies && result < 0) result = rule.status;
  }
  return result;
}

std::string CheckFaultSetting(const std::string& setting) {
  FaultPlan plan;
  std::string error = plan.Parse(setting);
  return error.empty() ? "" : std::string(kFaultVariable) + ": " + error;
}

}  // namespace plat::recman
