// Fault injection for tests: the setting KST_RECMAN_FAULTS makes chosen record
// manager calls return a chosen status without doing anything.
//
// Notation: rules separated by ";", each a list of name=value fields separated
// by ",", no blanks:
//   op=N        the operation number exactly as passed (209 is get greater or
//               equal with the no-wait lock), or * for every operation
//   file=NAME   the DOS file name without its directory, matched without
//               regard to case and to a trailing "." (UTPRNTR. = utprntr), or *;
//               set and get directory name no file: only * matches them
//   status=N    the status the call returns
//   nth=N       optional: only the N-th call that matches op and file
//   count=K     optional: only the first K calls that match (not with nth)
// Example: "op=3,file=UTPRNTR.,status=80,count=1;op=5,file=*,status=91".
// Calls are counted per process from its start, per rule; the first rule that
// applies gives the status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::recman {

constexpr const char* kFaultVariable = "KST_RECMAN_FAULTS";

class FaultPlan {
 public:
  // Replaces the rules; returns "" or what is wrong (the plan is then empty).
  std::string Parse(const std::string& setting);
  // The status a call is to return instead of being done, or -1.
  int Check(int operation, const std::string& dosName);
  bool Empty() const { return rules_.empty(); }

 private:
  struct Rule {
    bool anyOperation = false;
    int operation = 0;
    std::string file;  // normalised; "*" for any
    int16_t status = 0;
    long nth = 0;
    long count = 0;
    long seen = 0;
  };
  std::vector<Rule> rules_;
};

// "" when the setting is good, else the message the launcher shows.
std::string CheckFaultSetting(const std::string& setting);

// The form file names are compared in: upper case, no trailing dot.
std::string NormalFileName(const std::string& name);

}  // namespace plat::recman
