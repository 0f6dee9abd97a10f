// Find first / find next: DOS wildcards and attributes over host directories.
//
// The search state sits in the 21 reserved bytes of the caller's find data: the
// drive, the last name found (in its 11-byte form), the attribute and the slot of
// the search in a table of this process. The next call lists the directory again
// and goes on after that name, so a copy of the find data goes on from where the
// copy was made, and files deleted between the calls are not missed.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace plat::dos {
namespace {

constexpr const char* kAttributeName = "user.kst.attrib";
constexpr std::size_t kStateDrive = 0, kStateLast = 1, kStateAttribute = 12, kStateSlot = 13,
                      kStateMagic = 15;
constexpr char kMagic[] = "KSTF";

struct Search {
  char drive;
  std::vector<std::string> directory;  // parts of the searched directory
  std::string searchTemplate;
  uint8_t attributes;
};

// The searches of this process; identical searches share a slot.
std::vector<Search> searches;

std::size_t SlotOf(const Search& search) {
  for (std::size_t i = 0; i < searches.size(); ++i) {
    const Search& s = searches[i];
    if (s.drive == search.drive && s.directory == search.directory &&
        s.searchTemplate == search.searchTemplate && s.attributes == search.attributes)
      return i;
  }
  searches.push_back(search);
  return searches.size() - 1;
}

// The key of an entry: "." and ".." before every name, then the 8 + 3 form.
std::string SortKey(const std::string& fcb) {
  char rank = fcb.rfind("..", 0) == 0 ? '\1' : fcb[0] == '.' ? '\0' : '\2';
  return std::string(1, rank) + fcb;
}

std::string FcbOf(const std::string& dosName) {
  if (dosName == "." || dosName == "..") return dosName + std::string(11 - dosName.size(), ' ');
  std::size_t dot = dosName.find('.');
  std::string base = dosName.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : dosName.substr(dot + 1);
  base.resize(8, ' ');
  extension.resize(3, ' ');
  return base + extension;
}

void PutWord(std::string& data, std::size_t at, uint16_t value) {
  data[at] = static_cast<char>(value & 0xFF);
  data[at + 1] = static_cast<char>(value >> 8);
}

void PutTimestamp(std::string& data, std::time_t modified) {
  uint16_t date = 0, time = 0;
  DosDateTime(modified, date, time);
  PutWord(data, kFindTime, time);
  PutWord(data, kFindDate, date);
}

void Fill(std::string& data, const internal::Entry& entry, std::size_t slot, char drive,
          uint8_t attributes) {
  std::memset(data.data(), 0, kFindDataSize);
  data[kStateDrive] = static_cast<char>(drive - 'A' + 1);
  std::memcpy(data.data() + kStateLast, entry.fcb.data(), 11);
  data[kStateAttribute] = static_cast<char>(attributes);
  PutWord(data, kStateSlot, static_cast<uint16_t>(slot));
  std::memcpy(data.data() + kStateMagic, kMagic, 4);
  data[kFindAttribute] = static_cast<char>(entry.attributes);
  PutTimestamp(data, entry.modified);
  for (int i = 0; i < 4; ++i) data[kFindSize + i] = static_cast<char>(entry.size >> (8 * i));
  std::memcpy(data.data() + kFindName, entry.dosName.data(), entry.dosName.size());
}

// The next matching entry after the key (an empty key: the first).
int Next(const Search& search, const std::string& afterKey, internal::Entry& found) {
  internal::DosPath path{search.drive, search.directory};
  std::string host;
  int rc = internal::ResolveDirectory(path, search.directory.size(), host);
  if (rc != kOk) return rc;
  for (const internal::Entry& entry :
       internal::List(host, search.drive, search.directory.empty())) {
    if (!afterKey.empty() && SortKey(entry.fcb) <= afterKey) continue;
    if (!internal::Matches(search.searchTemplate, entry.fcb)) continue;
    if (!internal::Selected(entry.attributes, search.attributes)) continue;
    found = entry;
    return kOk;
  }
  return kNoMoreFiles;
}

// Of two host names that DOS sees as one: the upper-case one, else the lower.
bool Preferred(const std::string& name, const std::string& other) {
  bool upper = name == internal::Upper(name), otherUpper = other == internal::Upper(other);
  return upper != otherUpper ? upper : name < other;
}

internal::Entry MakeEntry(const std::string& dosName, const std::string& hostPath,
                          const struct stat& st) {
  internal::Entry entry;
  entry.dosName = dosName;
  entry.fcb = FcbOf(dosName);
  entry.hostPath = hostPath;
  entry.attributes = internal::HostAttributes(hostPath);
  entry.size =
      S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  entry.modified = st.st_mtime;
  return entry;
}

}  // namespace

namespace internal {

std::vector<Entry> List(const std::string& hostDirectory, char drive, bool isRoot) {
  std::vector<Entry> entries;
  DIR* dir = opendir(hostDirectory.c_str());
  if (!dir) return entries;
  while (dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (!IsValidFileName(name)) continue;  // "." and ".." as well: they come below
    std::string host = hostDirectory + (hostDirectory.back() == '/' ? "" : "/") + name;
    struct stat st {};
    if (stat(host.c_str(), &st) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) continue;
    if (S_ISDIR(st.st_mode) && LeavesDrive(host, drive)) continue;
    Entry entry = MakeEntry(Upper(name), host, st);
    // Names that differ only in case are one DOS name: the upper-case one wins,
    // else the lowest, as the path look-up chooses.
    auto same = std::find_if(entries.begin(), entries.end(),
                             [&](const Entry& e) { return e.fcb == entry.fcb; });
    if (same == entries.end())
      entries.push_back(entry);
    else if (Preferred(name, same->hostPath.substr(same->hostPath.rfind('/') + 1)))
      *same = entry;
  }
  closedir(dir);
  if (!isRoot) {
    struct stat self {
    }, parent{};
    std::string up = hostDirectory + "/..";
    if (stat(hostDirectory.c_str(), &self) == 0) {
      Entry dot = MakeEntry(".", "", self);
      dot.attributes = kAttrDirectory;
      entries.push_back(dot);
    }
    if (stat(up.c_str(), &parent) == 0) {
      Entry dots = MakeEntry("..", "", parent);
      dots.attributes = kAttrDirectory;
      entries.push_back(dots);
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return SortKey(a.fcb) < SortKey(b.fcb); });
  return entries;
}

std::string Template(const std::string& pattern) {
  std::size_t dot = pattern.find('.');
  auto part = [](std::string text, std::size_t width) {
    std::size_t star = text.find('*');
    if (star != std::string::npos) text = text.substr(0, star) + std::string(width, '?');
    text.resize(width, ' ');
    return text;
  };
  return part(Upper(pattern.substr(0, dot)), 8) +
         part(dot == std::string::npos ? "" : Upper(pattern.substr(dot + 1)), 3);
}

bool Matches(const std::string& searchTemplate, const std::string& fcb) {
  for (std::size_t i = 0; i < 11; ++i)
    if (searchTemplate[i] != '?' && searchTemplate[i] != fcb[i]) return false;
  return true;
}

bool Selected(uint8_t entryAttributes, uint8_t searchAttributes) {
  constexpr uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory;
  return (entryAttributes & kSpecial & ~searchAttributes) == 0;
}

uint8_t HostAttributes(const std::string& hostPath) {
  struct stat st {};
  if (stat(hostPath.c_str(), &st) != 0) return 0;
  uint8_t attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  uint8_t kept = 0;
  if (getxattr(hostPath.c_str(), kAttributeName, &kept, 1) == 1)
    attributes = static_cast<uint8_t>((attributes & kAttrDirectory) |
                                      (kept & (kAttrHidden | kAttrSystem | kAttrArchive)));
  if (!S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
  return attributes;
}

}  // namespace internal

void DosDateTime(std::time_t when, uint16_t& date, uint16_t& time) {
  std::tm tm{};
  localtime_r(&when, &tm);
  // DOS dates run from 1980 to 2107.
  if (tm.tm_year < 80) {
    tm = std::tm{};
    tm.tm_year = 80;
    tm.tm_mday = 1;
  } else if (tm.tm_year > 207) {
    tm = std::tm{};
    tm.tm_year = 207;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 58;
  }
  time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  date = static_cast<uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

int FindFirst(const std::string& pattern, uint8_t attributes, std::string& findData) {
  if (findData.size() < kFindDataSize) findData.resize(kFindDataSize, '\0');
  internal::DosPath path = internal::Parse(pattern);
  if (path.parts.empty()) return kFileNotFound;
  std::string host;
  int rc = internal::ResolveDirectory(path, path.parts.size() - 1, host);
  if (rc == kInvalidDrive) return kPathNotFound;
  if (rc != kOk) return rc;
  // There are no volume labels: a label search finds nothing.
  if (attributes & kAttrVolume) return kFileNotFound;
  Search search{path.drive,
                {path.parts.begin(), path.parts.end() - 1},
                internal::Template(path.parts.back()),
                attributes};
  internal::Entry entry;
  rc = Next(search, "", entry);
  if (rc == kNoMoreFiles) return kFileNotFound;
  if (rc != kOk) return rc;
  Fill(findData, entry, SlotOf(search), path.drive, attributes);
  return kOk;
}

int FindNext(std::string& findData) {
  if (findData.size() < kFindDataSize || std::memcmp(findData.data() + kStateMagic, kMagic, 4) != 0)
    return kNoMoreFiles;
  std::size_t slot = static_cast<uint8_t>(findData[kStateSlot]) |
                     static_cast<uint8_t>(findData[kStateSlot + 1]) << 8;
  if (slot >= searches.size()) return kNoMoreFiles;
  Search search = searches[slot];
  internal::Entry entry;
  int rc = Next(search, SortKey(findData.substr(kStateLast, 11)), entry);
  if (rc == kPathNotFound || rc == kInvalidDrive) return kNoMoreFiles;
  if (rc != kOk) return rc;
  Fill(findData, entry, slot, search.drive, search.attributes);
  return kOk;
}

}  // namespace plat::dos
