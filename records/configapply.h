// The configuration record put into effect: one table of where each of its
// fields goes, in the environment block and in the common settings, and the
// one routine that the start of the suite, a save in KUFILES and the menu
// shell's stand-alone set-up all call.
#pragma once

#include <functional>

#include "frame/frame.h"
#include "platform/block_layout.h"
#include "records/records.h"

namespace records {

// Who puts the record into effect; the table says what each of them takes.
enum Applying : unsigned {
  kSuiteStart = 1,       // the start of the suite: every field, and the cursor lines and
                         // the screen delay into the common settings too
  kSavedRecord = 2,      // a record saved in KUFILES
  kShellStandAlone = 4,  // the menu shell started without the start program: the block's
                         // colours, security mode and lock retries alone
};

struct ConfigurationEntry {
  const char* recordField;
  int (*value)(const ConfigurationRecord&);  // the field as a number, flags as 1 or 0
  // The value the field takes when it is out of range; nullptr: none.
  int (*check)(int value, const ConfigurationRecord&);
  plat::block::Field blockField;
  // The common-settings member, set from the value and read back for the
  // block (the start's colour switches may change it); nullptrs: none.
  void (*setCommon)(frame::FrameCommon&, const ConfigurationRecord&, int value);
  int (*fromCommon)(const frame::FrameCommon&);
  unsigned intoCommon;  // Applying bits
  unsigned intoBlock;
};

// The record into the common settings and the block as `who` takes it;
// beforeBlock runs between the two.
void ApplyConfiguration(const ConfigurationRecord& record, frame::FrameCommon& common, Applying who,
                        const std::function<void()>& beforeBlock = {});

}  // namespace records
