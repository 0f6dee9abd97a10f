// Where a file of the suite lies, from its name alone, and the owner name it
// needs.
#include <cctype>
#include <cstdlib>

#include "basic/basic.h"
#include "frame/frame.h"
#include "platform/dos.h"

namespace frame {
namespace {

using rtm::Call;
using rtm::Rt;

Text SystemDirectory() {
  Text directory;
  Rt().GetSystemDirectory(directory);
  return directory;
}

// The system directory without its drive.
Text SystemPath() {
  Text directory = SystemDirectory();
  return directory.size() > 2 ? directory.substr(2) : "";
}

Text DataDrive(const Text& code) {
  Text drive;
  Call(Rt().GetDataDrive, code, drive);
  return drive;
}

Text UserName() {
  Text name;
  Rt().GetUserName(name);
  return name;
}

Text CompanyCode() {
  Text code, name;
  Rt().GetCompany(code, name);
  return code;
}

}  // namespace

Text DictionaryOwner() {
  const char* site = std::getenv(kDictionaryOwnerVariable);
  return site && *site ? Text(site) : Text(kDictionaryOwner);
}

Text ResourceDirectory() {
  return DataDrive("LOW") + SystemPath() + "\\RESOURCE";
}

void KeepUserSecrets(const Text& userDirectory) {
  plat::dos::KeepPrivate(userDirectory);
  for (const char* name : {"\\UTSEC.", "\\UTPASS."})
    if (plat::dos::Exists(userDirectory + name)) plat::dos::KeepPrivate(userDirectory + name);
}

FileLocation ResolveFileLocation(const Text& name, const Text& owner) {
  const Text upper = basic::UCase(name);
  const Text extension = upper.size() >= 4 ? upper.substr(upper.size() - 4) : upper;
  const Text code = Call(Rt().PadRight, upper.substr(0, 2), 2);
  const bool dictionary = extension == ".DDF";
  FileLocation location;
  location.owner = (dictionary ? DictionaryOwner() : owner) + Text(1, '\0');
  if (name.find(':') != Text::npos) return location;
  location.directory = SystemDirectory();
  const bool dot = name.find('.') != Text::npos;
  if (extension == ".ZDF" || dictionary)
    location.directory = ResourceDirectory();
  else if (code == "UT" && !dot)
    location.directory += "\\" + UserName();
  else if (!dot || (code == "GL" && upper.find(".TMP") == Text::npos))
    location.directory = DataDrive(code) + SystemPath() + "\\" + CompanyCode();
  else
    location.directory = DataDrive(code + "W") + SystemPath() + "\\" + UserName();
  return location;
}

}  // namespace frame
