// The viewer's state for the whole run: its settings, the screen, the open
// file with its window and page, and the state of the key loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/os2/os2.h"
#include "kubrowse/console.h"
#include "kubrowse/filewindow.h"
#include "kubrowse/layout.h"

namespace kubrowse {

// Read once at start, from the environment block or the defaults; the colour
// bytes keep the order of the colour scheme.
struct Settings {
  uint8_t normalForeground = 7;
  uint8_t normalBackground = 0;
  uint8_t border = 0;
  uint8_t high = 15;
  uint8_t flash = 7;
  uint8_t flashInverse = 0;
  uint8_t underline = 0;
  uint8_t cursorStart = 6;
  uint8_t cursorEnd = 7;
  bool restricted = false;
};

Attributes AttributesOf(const Settings& settings);

enum class Direction { kUp, kDown };

struct AutoScroll {
  bool on = false;
  Direction direction = Direction::kUp;
  int delay = 2;          // tenths of a second; 4 is the pause
  bool turnedUp = false;  // the upward key line after turning from downward
};

// The file as the window reads it: blocks through the file calls.
class ViewedFile : public BlockFile {
 public:
  explicit ViewedFile(plat::os2::HFILE handle) : handle_(handle) {}
  bool Read(uint8_t* into, int count, int& bytesRead) override;
  bool Seek(int64_t offset) override;

 private:
  plat::os2::HFILE handle_;
};

struct Viewer {
  Settings settings;
  Attributes attributes;
  Console console;
  CursorRecord entryCursor;
  CursorRecord viewingCursor;
  int tabWidth = 8;
  std::string fileName;  // upper case, as shown

  // Ctrl-C handling to put back at the end.
  plat::os2::SignalHandler previousHandler = nullptr;
  uint16_t previousAction = 0;
  bool signalsTaken = false;
  bool cursorTaken = false;  // the entry cursor is known and must be put back

  std::unique_ptr<ViewedFile> file;
  std::unique_ptr<Page> page;
  std::unique_ptr<FileWindow> window;

  AutoScroll autoScroll;
  std::string searchText;
  bool newSearch = true;
  int lastMatch = 0;
  int matchColumn = 0;
  bool notFoundShown = false;
};

}  // namespace kubrowse
