#include "platform/session.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

uint8_t* mapped = nullptr;
bool shared = false;

uint8_t* MapPrivate() {
  void* p = mmap(nullptr, kSessionFileSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("kst: cannot allocate the workstation memory");
    std::_Exit(70);
  }
  auto* base = static_cast<uint8_t*>(p);
  auto* area = reinterpret_cast<PlatformArea*>(base + kConventionalSize);
  std::memcpy(area->magic, "KSTPLAT1", 8);
  area->version = 1;
  return base;
}

uint8_t* MapFile(const char* path) {
  int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* p = MAP_FAILED;
  if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == kSessionFileSize)
    p = mmap(nullptr, kSessionFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

void Attach() {
  if (mapped) return;
  if (const char* path = std::getenv(kMemoryVariable); path && *path) {
    mapped = MapFile(path);
    if (mapped) {
      shared = true;
      return;
    }
    std::fprintf(stderr, "kst: the session memory %s cannot be mapped: %s\n", path,
                 errno ? std::strerror(errno) : "wrong size");
  }
  mapped = MapPrivate();
}

}  // namespace

uint8_t* Memory() {
  Attach();
  return mapped;
}

PlatformArea& Area() { return *reinterpret_cast<PlatformArea*>(Memory() + kConventionalSize); }

bool InSession() {
  Attach();
  return shared;
}

uint16_t PeekWord(uint32_t linear) {
  return static_cast<uint16_t>(Byte(linear) | (Byte(linear + 1) << 8));
}

void PokeWord(uint32_t linear, uint16_t value) {
  Byte(linear) = static_cast<uint8_t>(value & 0xFF);
  Byte(linear + 1) = static_cast<uint8_t>(value >> 8);
}

bool CreateSession(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create the session memory " + path + ": " + std::strerror(errno);
    return false;
  }
  if (ftruncate(fd, static_cast<off_t>(kSessionFileSize)) != 0) {
    error = "cannot size the session memory: " + std::string(std::strerror(errno));
    close(fd);
    return false;
  }
  void* p = mmap(nullptr, kSessionFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) {
    error = "cannot map the session memory: " + std::string(std::strerror(errno));
    return false;
  }
  DetachSession();
  mapped = static_cast<uint8_t*>(p);
  shared = true;
  std::memcpy(Area().magic, "KSTPLAT1", 8);
  Area().version = 1;
  return true;
}

void DetachSession() {
  if (mapped) munmap(mapped, kSessionFileSize);
  mapped = nullptr;
  shared = false;
}

}  // namespace plat
