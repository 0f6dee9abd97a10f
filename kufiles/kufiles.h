// KUFILES: the maintenance screens of a user's system records. One run serves
// one function: the printers and the companies with their record actions, or
// one of the one-record files (configuration, passwords, query-tool options)
// saved whole.
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/recman/status.h"
#include "records/fieldimage.h"
#include "records/layout.h"

namespace kufiles {

using frame::Int;
using frame::Real;
using frame::Text;
using rtm::Call;
using rtm::Rt;
namespace op = plat::recman::op;
namespace st = plat::recman::status;
namespace fk = rtm::fieldkey;

constexpr int kEditLength = 255;
constexpr const char* kProgramId = "KUFILES ";
constexpr unsigned char kZoomKey = rtm::fieldkey::kAltZ;
constexpr const char* kActionBarText = " Add  Change  Delete  Inquire  First  Last  Next  Prior ";

// --- the functions ----------------------------------------------------------------

enum class Mode { kMultiRecord, kOneRecord };

struct Function {
  int number;
  const char* title;
  const char* file;
  Mode mode;
  const char* fixedKey;  // the one-record kinds' key
};
// The function of a number 1..5, or null.
const Function* FindFunction(int number);

// --- screen definitions -------------------------------------------------------------

struct ScreenField {
  Text label;
  int row = 0, column = 0, length = 0;
  records::Type type = records::Type::kText;
  int keyFlag = -1;  // 0: key 0 of the file
  int continuation = 0;
  // Derived while the table is read.
  int valueColumn = 0;
  int editPosition = 0;  // from 1
  bool IsKey() const { return keyFlag != -1; }
  bool IsText() const { return type == records::Type::kText; }
};

struct ScreenBox {
  int first = 0, last = 0;
};

struct ScreenDefinition {
  int fieldCount = 0;  // NF
  int boxCount = 0;    // NG; -1 draws no boxes
  std::vector<ScreenBox> boxes;
  std::vector<ScreenField> fields;  // 1..NF; element 0 unused
  int firstDataField = 1;
  int editLength = 0;
  std::size_t recordLength = 0;  // of the fields' bytes
  const ScreenField& Field(int f) const { return fields[static_cast<std::size_t>(f)]; }
  // The data fields' types and lengths, for packing and unpacking.
  std::vector<records::FieldSpec> DataSpecs() const;
};

// The compiled definition of a function; the multi-record ones get the action
// field as field 1.
ScreenDefinition ReadScreenDefinition(int function, bool multiRecord);

// --- field texts and values ------------------------------------------------------------

// A field's part of the edit text.
Text FieldText(const Text& edit, const ScreenField& field);
void SetFieldText(Text& edit, const ScreenField& field, const Text& text);
// The number a field's text reads as: a decimal number after leading blanks, 0
// for none.
double ReadNumber(const Text& text);
// The text a number field shows for a value, cut to its length.
Text NumberFieldText(double value, int length);
// The values of the data fields from the edit text, and back.
std::vector<records::FieldValue> FieldTextToValues(const ScreenDefinition& screen,
                                                   const Text& edit);
void ValuesToFieldText(const ScreenDefinition& screen,
                       const std::vector<records::FieldValue>& values, Text& edit);
// A zoom's value put into field f and, while the value goes on, into the
// fields after it, each taking its length; gives the last field filled.
int ZoomFill(const ScreenDefinition& screen, Text& edit, int f, const Text& value);
// The label that stands for a field: a continuation field's is the nearest
// labelled one before it.
const Text& LabelOf(const ScreenDefinition& screen, int f);

// --- the program ------------------------------------------------------------------------

// How a field entry ended.
enum class EntryEnd { kProcess, kEscape };

// The program's exceptions to the frame: its exit closes the data file alone.
frame::FramePolicy Policy();

class Maintenance {
 public:
  explicit Maintenance(frame::ProgramFrame& frame) : frame_(frame) {}
  void Main();

 private:
  // Maintenance program and function table.
  void Start();
  void OpenDataFile();
  void MainLoop();
  bool SaveOneRecord();  // false: back to field entry without painting
  void ShowMessage(const Text& text);
  // The refusal of a value its field cannot hold, for the field of that label.
  void ShowInvalidValue(const Text& label);
  bool ReadOnly() const;
  Text Edit(int f) const { return FieldText(edit_, screen_.Field(f)); }

  // Screen definitions and painting.
  void PaintScreen();
  void PaintExtras();
  void PaintBoxes();
  void PaintLabels();
  void ShowValues();
  void ShowValue(int f);
  void DrawEntryRows();
  void PrintLabel(int f);  // the label alone, in the current colours

  // Field entry.
  EntryEnd FieldEntry();
  void Highlight(int f, int p);
  void LeaveField(int f);
  bool TypeCharacter(int& f, int& p, char c, bool insert);
  int BoxMove(int f, bool forward) const;
  bool Zoom(int& f, int& p);

  // Record actions.
  void SelectAction(int item);
  void ChooseByAltKey(unsigned char code);
  void DrawActionBar(int previous);
  void DoAction(char letter);
  bool BuildSearchKey(Text& key, Int& keyNumber);
  Text KeyValue(int f) const;
  void ShowRead();
  bool Pack(Text& image);
  bool Add();
  void Change();
  void Delete();
  void Inquire();
  void FirstOrLast(bool first);
  void NextOrPrior(bool next);

  // Saving the configuration and the current company.
  Text ValidateColours(const Text& record) const;
  void ApplyConfiguration(const Text& record);
  void ApplyCompany(const Text& record);
  bool IsCurrentCompany(const Text& record) const;

  frame::ProgramFrame& frame_;
  const Function* function_ = nullptr;
  ScreenDefinition screen_;
  Text prompt_;
  Text edit_ = Text(kEditLength, ' ');
  Text image_;  // the record image
  std::vector<records::FieldValue> values_;
  Text savedKey_;
  Int savedKeyNumber_ = 0;
  int action_ = 4;       // the current item of the action bar, 1..8
  char altLetter_ = 0;   // the letter last chosen by an Alt key
  int searchField_ = 2;  // the key field of the last search
  bool multi_ = false;
};

}  // namespace kufiles
