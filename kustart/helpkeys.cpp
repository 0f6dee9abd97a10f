// The system id, the two help hot keys and the zoom file of the suite.
#include "kustart/kustart.h"
#include "uilib/uilib.h"

namespace kustart {

void RegisterHelpKeys(Start& s) {
  const frame::FrameCommon& c = s.frame.common;
  const Text help = s.frame.StartDrive() + c.rootDirectory + "\\HELP\\" + c.programPrefix;
  uilib::SetSystemId(c.programPrefix);
  rtm::Call(rtm::Rt().SetHotKey, 1, Text(1, '\t'), help + "HELP");
  rtm::Call(rtm::Rt().SetHotKey, 2, Text{'\0', '\x0F'}, help + "NOTES");
  frame::SetZoomFile(c.programPrefix + "ZOOM");
}

}  // namespace kustart
