// The recorder's edit window: description, macro type and file name of a new
// or an existing macro.
#include "kurecord/kurecord.h"

namespace kurecord {

namespace {

using rtm::Call;
using rtm::Rt;

constexpr int kTop = 9, kLeft = 9;
constexpr Int kProcess = uilib::kExitKeyBase + 1, kDelete = uilib::kExitKeyBase + 2;
constexpr const char* kBadName =
    "Invalid file name: 1 to 8 letters, digits or marks,~  no blank, dot, wildcard or \\.~";

enum class Field { kDescription, kType, kFileName };

Field Previous(Field f) {
  return f == Field::kDescription ? Field::kFileName
         : f == Field::kType      ? Field::kDescription
                                  : Field::kType;
}

Field Next(Field f) {
  return f == Field::kDescription ? Field::kType
         : f == Field::kType      ? Field::kFileName
                                  : Field::kDescription;
}

// A question under the window, after a beep: Yes or not.
bool Confirmed(int column, const Text& question) {
  Rt().ErrorBeep();
  Int answer = 0;
  uilib::SmallMenu(14, column, 98, question, "Yes,No ", 0, "", answer);
  return answer == 1;
}

}  // namespace

void EditMacro(Recorder& r, Text& description, Text& fileName, Text& type) {
  const bool isNew = description.empty() && fileName.empty();
  const Text startType = TrimPad255(type), startName = TrimPad255(fileName);

  ShowStatusLine(" Macro Recorder");
  Rt().ColourReverse();
  uilib::DrawWindow(kTop, kLeft, 4, 65, "Kestrane Macro Recorder");
  Call(Rt().PrintAt, 11, 12, "Description: " + PadRight(description, 40));
  Call(Rt().PrintAt, 12, 12, "Macro type:  " + PadRight(type, 6));
  Call(Rt().PrintAt, 13, 12, "File name:   " + PadRight(fileName, 8));
  uilib::AddExitKey(rtm::ExtendedKey(59));
  uilib::AddExitKey(rtm::ExtendedKey(32));
  const Text deleteHelp = isNew ? "" : "|Alt-D=Delete";
  auto leave = [] { uilib::DropExitKeys(2); };

  Field field = Field::kDescription;
  for (;;) {
    Int result = 0, used = 0;
    Text mode = uilib::kModePlain;
    switch (field) {
      case Field::kDescription: {
        uilib::ShowKeyHelp(kTop, kLeft, "F1=Process" + deleteHelp + "|Esc=Cancel");
        Text initial = description;
        uilib::EditField(11, 25, 40, 40, 0, initial, description, used, 0, result, mode, "");
        break;
      }
      case Field::kType: {
        uilib::ShowKeyHelp(kTop, kLeft, "F7,F8=Prior,Next|F1=Process" + deleteHelp + "|Esc=Cancel");
        Int index = 0;
        uilib::ListFieldFromString(12, 25, 6, 10, 29, 2, 98, "Macro Type", TrimPad255(type),
                                   "Global,User", 0, type, index, result);
        break;
      }
      case Field::kFileName: {
        uilib::ShowKeyHelp(kTop, kLeft, "F1=Process" + deleteHelp + "|Esc=Cancel");
        Text initial = fileName;
        uilib::EditField(13, 25, 8, 8, 0, initial, fileName, used, 0, result, mode, "");
        break;
      }
    }

    if (result == uilib::kEscaped) {
      fileName.clear();
      leave();
      return;
    }
    if (result == uilib::kUpOrLeft) {
      field = Previous(field);
      continue;
    }
    if (result == kDelete) {
      if (isNew) continue;
      const Text name = TrimPad255(fileName);
      if (!IsMacroName(name)) {
        uilib::MessageBox(kBadName);
        field = Field::kFileName;
        continue;
      }
      if (!Confirmed(29, "Delete Macro?")) {
        field = Field::kDescription;
        continue;
      }
      fileName = MacroDirectory(r, TrimPad255(type)) + name + r.extension;
      type = kDeleteItem;
      leave();
      return;
    }
    if (result != kProcess) {
      field = Next(field);
      continue;
    }

    // F1: every value given, a valid name, and no other file overwritten unasked.
    if (TrimPad255(description).empty()) {
      field = Field::kDescription;
    } else if (TrimPad255(type).empty()) {
      field = Field::kType;
    } else if (TrimPad255(fileName).empty()) {
      field = Field::kFileName;
    } else {
      const Text name = TrimPad255(fileName);
      if (!IsMacroName(name)) {
        uilib::MessageBox(kBadName);
        field = Field::kFileName;
        continue;
      }
      if (isNew || TrimPad255(type) != startType || name != startName) {
        Int found = 0;
        Call(Rt().FileExists, MacroDirectory(r, TrimPad255(type)) + name + r.extension, found);
        if (found == 0 && !Confirmed(24, "File Exists. Overwrite?")) {
          field = Field::kFileName;
          continue;
        }
      }
      leave();
      return;
    }
    Rt().ErrorBeep();
  }
}

}  // namespace kurecord
