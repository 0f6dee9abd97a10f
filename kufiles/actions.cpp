// The action bar and the record actions of the printer and company files.
#include "basic/basic.h"
#include "basic/mbf.h"
#include "kufiles/kufiles.h"
#include "zoom/zoom.h"

namespace kufiles {
namespace {

// The text has a blank on either side, and the character after the first blank is the action's
// letter, which Letter and DoAction depend on.
struct ActionItem {
  const char* text;
  int column;
  unsigned char altKey;
};
// Each item starts where the one before it ends: Change, 8 wide at column 17, is followed by
// Delete at 25. A longer text means moving the columns after it.
constexpr ActionItem kItems[] = {
    {" Add ", 12, fk::kAltA},     {" Change ", 17, fk::kAltC}, {" Delete ", 25, fk::kAltD},
    {" Inquire ", 33, fk::kAltI}, {" First ", 42, fk::kAltF},  {" Last ", 49, fk::kAltL},
    {" Next ", 55, fk::kAltN},    {" Prior ", 61, fk::kAltP},
};
constexpr int kItemCount = 8;

// Items count from 1, as action_ does.
const ActionItem& Item(int n) {
  return kItems[n - 1];
}
char Letter(int n) {
  return Item(n).text[1];
}

// Empty text counts as blank, but zero bytes do not, so a packed numeric key of zero is not blank.
bool AllBlank(const Text& text) {
  return text.find_first_not_of(' ') == Text::npos;
}

}  // namespace

void Maintenance::DrawActionBar(int previous) {
  // The old item is repainted before the new one is highlighted. When both are the same item, it
  // therefore ends up highlighted.
  frame_.UseReverseColours();
  Call(Rt().PrintAt, 3, Item(previous).column, Item(previous).text);
  frame_.UseHighColours();
  Call(Rt().PrintAt, 3, Item(action_).column, Item(action_).text);
  edit_[0] = Letter(action_);
}

void Maintenance::SelectAction(int item) {
  const int previous = action_;
  // Set before the drawing, because DrawActionBar takes the new item from action_.
  action_ = item;
  DrawActionBar(previous);
}

void Maintenance::ChooseByAltKey(unsigned char code) {
  for (int n = 1; n <= kItemCount; ++n)
    if (Item(n).altKey == code) {
      altLetter_ = Letter(n);
      SelectAction(n);
      return;
    }
  // An Alt key of no item repeats the letter chosen last.
  for (int n = 1; n <= kItemCount; ++n)
    if (altLetter_ != 0 && Letter(n) == altLetter_) SelectAction(n);
}

// Turns the typed text of a field into the form its key has in the file: 2 bytes for an integer, 4
// for a single, 8 for a double, and text as typed. A single or double that cannot be converted
// becomes zero bytes.
Text Maintenance::KeyValue(int f) const {
  const ScreenField& field = screen_.Field(f);
  const Text text = Edit(f);
  switch (field.type) {
    case records::Type::kInteger:
      // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
      return basic::Mki(static_cast<int16_t>(basic::RoundHalfEven(ReadNumber(text))));
    case records::Type::kSingle:
      return basic::MkdHigh(ReadNumber(text)).value_or(Text(4, '\0'));
    case records::Type::kDouble:
      return basic::Mkd(ReadNumber(text)).value_or(Text(8, '\0'));
    case records::Type::kText:
      break;
  }
  return text;
}

// Searches by the first field from 2 on that is filled in, using its keyFlag as key number. If
// field 2 is blank and field 4 holds text with keyFlag 1, key 1 is used. A keyFlag of -1 gives
// false, even when a later field is a key. With all fields blank it falls back to field 2 and key
// 0.
bool Maintenance::BuildSearchKey(Text& key, Int& keyNumber) {
  int found = 2;
  keyNumber = 0;
  for (int f = 2; f <= screen_.fieldCount; ++f)
    if (!AllBlank(Edit(f))) {
      found = f;
      keyNumber = static_cast<Int>(screen_.Field(f).keyFlag);
      break;
    }
  // Kept for NextOrPrior, which names this field when it meets the end of the key.
  searchField_ = found;
  key = KeyValue(found);
  return keyNumber != -1;
}

// The record goes from the slot buffer to image_, then to values, to field texts and to the
// screen. Each step uses the result of the one before, so the order is fixed.
void Maintenance::ShowRead() {
  image_ = frame_.Slot().buffer;
  values_ = records::UnpackRecord(image_, screen_.DataSpecs());
  ValuesToFieldText(screen_, values_, edit_);
  ShowValues();
}

void Maintenance::DoAction(char letter) {
  // Done before any action, because Pack builds the record for Add and Change from values_, not
  // from the typed text.
  values_ = FieldTextToValues(screen_, edit_);
  if ((letter == 'A' || letter == 'C' || letter == 'D') && ReadOnly()) {
    frame_.ShowAccessDenied();
    return;
  }
  switch (letter) {
    case 'A':
      Add();
      return;
    case 'C':
      Change();
      return;
    case 'D':
      Delete();
      return;
    case 'I':
      Inquire();
      return;
    case 'F':
    case 'L':
      FirstOrLast(letter == 'F');
      return;
    case 'N':
    case 'P':
      NextOrPrior(letter == 'N');
      return;
    default:
      ShowMessage("INVALID ACTION CODE");
  }
}

bool Maintenance::Add() {
  const Text key = KeyValue(2);
  const ScreenField& keyField = screen_.Field(2);
  // A numeric key is judged by its typed value, since its packed bytes would not read as blank.
  const bool empty = keyField.IsText() ? AllBlank(key) : ReadNumber(Edit(2)) == 0;
  if (empty) {
    ShowMessage("BAD " + keyField.label);
    return false;
  }
  Text image;
  if (!Pack(image)) return false;
  // Slot() is the current slot while the request names slot 1, so slot 1 must be current here and
  // in Pack.
  frame_.Slot().buffer = image;
  frame_.Request(op::kInsert, 1, key, 0);
  if (frame_.request.status != st::kOk) {
    ShowMessage(zoom::RecordStatusText(frame_.request.status));
    return false;
  }
  return true;
}

// The screen's values packed at the file's record length; a value that does
// not fit its field gives its message and nothing.
bool Maintenance::Pack(Text& image) {
  std::size_t failed = 0;
  if (records::PackRecord(values_, screen_.DataSpecs(),
                          static_cast<std::size_t>(frame_.Slot().recordLength), image, failed) == 0)
    return true;
  // failed counts the data fields from 0 and the first of them is screen field 2, so a failure at
  // 3 names field 5.
  ShowInvalidValue(LabelOf(screen_, 2 + static_cast<int>(failed)));
  return false;
}

void Maintenance::Change() {
  Text image;
  if (!Pack(image)) return;
  frame_.Slot().buffer = image;
  frame_.Request(op::kUpdate, 1, frame_.request.key, frame_.request.keyNumber);
  // Copied so that the outcome is settled before the saved key and number are put back. They are
  // restored on success and failure alike, so that Next and Prior go on from the same place.
  const Int status = frame_.request.status;
  const bool written = status == st::kOk && !frame_.request.updateConflict;
  frame_.request.keyNumber = savedKeyNumber_;
  frame_.request.key = savedKey_;
  if (written) {
    image_ = image;
    // A change to the current company's own record is also applied to the running program.
    if (function_->number == 2 && IsCurrentCompany(image)) ApplyCompany(image);
    return;
  }
  if (status != st::kOk) ShowMessage(zoom::RecordStatusText(status));
}

void Maintenance::Delete() {
  // Only the record on the screen: found again by its key first.
  const Text key = KeyValue(2);
  if (screen_.Field(2).IsText() ? AllBlank(key) : ReadNumber(Edit(2)) == 0) {
    ShowMessage("No Key given");
    return;
  }
  frame_.Request(op::kGetEqual, 1, key, 0);
  if (frame_.request.status == st::kKeyNotFound) {
    frame_.request.keyNumber = savedKeyNumber_;
    frame_.request.key = savedKey_;
    ShowMessage("Record not found");
    return;
  }
  // The delete acts on the record just found, so it follows only a successful read. After a failed
  // one, the read's own status reaches the message below.
  if (frame_.request.status == st::kOk) frame_.Request(op::kDelete, 1, frame_.request.key, 0);
  const Int status = frame_.request.status;
  frame_.request.keyNumber = savedKeyNumber_;
  frame_.request.key = savedKey_;
  if (status != st::kOk) ShowMessage(zoom::RecordStatusText(status));
}

void Maintenance::Inquire() {
  Text key;
  Int keyNumber = 0;
  if (!BuildSearchKey(key, keyNumber)) {
    ShowMessage("No Key given");
    return;
  }
  // Trailing blanks are dropped so that a partly typed key can match longer ones.
  const Text search = basic::RTrim(key);
  frame_.Request(op::kGetGreaterOrEqual, 1, key, keyNumber);
  if (frame_.request.status == st::kEndOfFile) {
    ShowMessage("Record not found");
    return;
  }
  if (frame_.request.status != st::kOk) {
    ShowMessage(zoom::RecordStatusText(frame_.request.status));
    return;
  }
  // The read returns the nearest key at or after the one asked for, so its start is compared: a
  // search for AB accepts ABC01 but turns down AC. An empty search accepts any key.
  if (frame_.request.key.compare(0, search.size(), search) != 0) {
    ShowMessage("Record not found");
    return;
  }
  ShowRead();
}

void Maintenance::FirstOrLast(bool first) {
  // The saved key number keeps First and Last on the key in use. The screen's fields choose one
  // only while no key has been saved.
  Text key = savedKey_;
  Int keyNumber = savedKeyNumber_;
  if (AllBlank(key) && !BuildSearchKey(key, keyNumber)) {
    ShowMessage("No Key given");
    return;
  }
  frame_.Request(first ? op::kGetFirst : op::kGetLast, 1, key, keyNumber);
  if (frame_.request.status != st::kOk) {
    ShowMessage(zoom::RecordStatusText(frame_.request.status));
    return;
  }
  ShowRead();
}

void Maintenance::NextOrPrior(bool next) {
  if (AllBlank(savedKey_)) {
    ShowMessage("No Key given");
    return;
  }
  frame_.Request(next ? op::kGetNext : op::kGetPrevious, 1, savedKey_, savedKeyNumber_);
  // This status covers both ends of the key, so the direction decides the wording.
  if (frame_.request.status == st::kEndOfFile) {
    ShowMessage(Text(next ? "   End of Key - #" : "   Start of Key - #") +
                basic::RTrim(screen_.Field(searchField_).label));
    return;
  }
  if (frame_.request.status != st::kOk) {
    ShowMessage(zoom::RecordStatusText(frame_.request.status));
    return;
  }
  ShowRead();
}

}  // namespace kufiles
