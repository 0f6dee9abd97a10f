// The frame of the utility programs: start-up and the common settings that
// travel along a chain, the file slots and the record-manager call with its
// status policy, the error trap, the exit, the frame's screen routines and list
// windows, launch requests, file locations, and the zoom file, screen title
// and macro abort.
//
// A program is one ProgramFrame, made with the program's policy: its
// exceptions to the frame, given once. The program sets the request (the
// operation, key, key number and slot) and calls the frame's routines.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "runtime/rtm.h"

namespace frame {

using rtm::Int;
using rtm::Real;
using rtm::Text;

// --- run-time errors ------------------------------------------------------------

// A run-time error of a frame program, with its BASIC error number.
class BasicError : public std::runtime_error {
 public:
  explicit BasicError(int number);
  int Number() const { return number_; }

 private:
  int number_;
};
// Throws the BASIC error of a DOS error code; kOk does nothing.
void CheckDos(int dosError);

// The line numbers of the frame's own retriable steps, as the error screen
// names them.
namespace line {
constexpr int kFieldBufferOpen = 450;  // a bad name there shows "Invalid File Name - "
constexpr int kRecordCall = 9000;
constexpr int kUnhandled = 0;  // an error outside every step
}  // namespace line

// --- common settings --------------------------------------------------------------

constexpr int kSlotLimit = 40;

namespace slotstate {
constexpr Int kFree = 0, kRequestPlain = -1, kRequestFieldBuffer = -2, kPlainFile = -3, kOpen = 1,
              kOpenFieldBuffer = 99;
}

struct FileSlot {
  Text directory;  // drive + ":" + directory, no trailing backslash; "" when free
  Int state = slotstate::kFree;
  Text fileName;
  Text buffer;
  Real bufferLength = 0;
  Real recordLength = 0;
  bool operator==(const FileSlot&) const = default;
};

// The settings every frame program reads, carried unchanged along a chain.
struct FrameCommon {
  Real envSegment = 0, envBase = 0;
  Int normalForeground = 0, normalBackground = 0, borderColour = 0, highColour = 0, flashColour = 0,
      flashInverseColour = 0, underlineColour = 0;
  Text workRecord;
  Real cursorStartLine = 0, cursorEndLine = 0, screenDelay = 0, printAddressFlag = 0;
  Text keyCtrlHome, keyCtrlLeft, keyCtrlRight, keyDel, keyEnter, keyEsc, keyEnd, keyHome, keyIns,
      keyPgDn, keyPgUp;
  std::array<Text, 4> keyAlt;  // Alt-1 .. Alt-4
  Text processingDate;
  Int driveTableOffset = 0;
  Text applicationCodeList;
  Text reservedFlag;
  Int lockDelay = 0, lockRetryLimit = 0;
  // Element 0: the access level the menu hands on ("R" = read only).
  std::array<Text, 101> statusNote;
  Text rootDirectory;
  Text templatePiece;
  std::array<Text, 3> directoryPiece;          // 0 company, 1 and 2 user
  std::array<FileSlot, kSlotLimit + 1> slots;  // slots[0].directory: the start drive
  std::array<Real, 3> pageLength{};            // 1 screen, 2 disk
  std::array<Text, 21> fieldExitKeys;          // entries 1..18
  Text programPrefix;
  Real contextNumber = 0;
  Text keptCommandLine;
  bool operator==(const FrameCommon&) const = default;
};

// Our encoding of the common settings: versioned and length-checked. A text
// that is not a whole encoding of this version gives no value.
Text EncodeFrameCommon(const FrameCommon& common);
std::optional<FrameCommon> DecodeFrameCommon(const Text& bytes);

constexpr const char* kApplicationCodeList = "UT_AR_OE_IV_MF_AP_PO_PR_JC_GL_BB_FA_LO_SS_";
// The position of a code in the list, counted from 1, divided by 3; 0 when absent.
int applicationIndex(const Text& codeList, const Text& code);
// The last n digits of the number in text, zero-padded; n zeros for no number.
Text FixedWidthDigits(const Text& number, int n);
// The left margin that centres text in width.
int CentreOffset(const Text& text, int width);
// month/day/year from the 11 characters of the processing date.
Text ProcessingDateOf(const Text& dateField);

// --- launch requests ----------------------------------------------------------------

// Always gives status 0.
Int RequestLaunch(const Text& command, const Text& returnProgram, Int memory);
void RequestRunProgram(const Text& program);
void RequestUnload();

// --- file locations -----------------------------------------------------------------

// The record-manager owner of the dictionary files; a site may name another in
// the master environment variable kDictionaryOwnerVariable.
constexpr const char* kDictionaryOwner = "Q.V..K..";
constexpr const char* kDictionaryOwnerVariable = "KST_DICTIONARY_OWNER";
Text DictionaryOwner();

struct FileLocation {
  Text directory;  // "" when the name is a full path
  Text owner;      // with its NUL
};
FileLocation ResolveFileLocation(const Text& name, const Text& owner = "");
Text ResourceDirectory();
// The user's directory and its files that hold passwords or their hashes (the
// security file, the selection passwords) are kept from other Unix users.
void KeepUserSecrets(const Text& userDirectory);

// --- zoom file, screen title, macro abort ------------------------------------------

Text GetZoomFile();
void SetZoomFile(const Text& name);
Text GetScreenTitle();
void SetScreenTitle(const Text& title);
void AbortMacro();

// --- screens ------------------------------------------------------------------------

// The screen as it was, put back when this goes.
class SavedScreen {
 public:
  SavedScreen();
  ~SavedScreen();
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;

 private:
  Text image_;
};

struct FieldEntryParams {
  Real row = 0, column = 0;
  Text prompt;
  Real length = 0;  // negative: hidden input
  Real blink = 0, centre = 0, reverse = 0, header = 0;
  Text defaultText, title;
};
struct FieldEntryResult {
  Text result, key;
};

// Key help of the list windows.
Text BuildListHelp();  // the scrolling list of the data-file programs
Text ShellListHelp();  // the menu shell's
Text PickWindowHelp();

struct PickResult {
  int entry = 1;         // the current entry
  bool escaped = false;  // left with Esc
};
struct PickWindowOptions {
  bool displayOnly = false;
  int fixedColumn = 0;  // display-only: the column instead of the centred one
  bool escAllowed = true;
  int minimumTopRow = 0;  // the dictionary program keeps the window at row 9 or below
};

// A scrolling list window's position, kept by the caller between calls.
struct ListPosition {
  int firstShown = 1;
  int line = 1;        // 1..10
  bool drawn = false;  // false: the window is drawn anew
  int Chosen() const { return firstShown + line - 1; }
};
struct ListWindowOptions {
  Text caption;  // the screen header's; empty: no header (the menu shell's form)
  Text keyHelp = BuildListHelp();
  std::function<void()> beside;  // drawn beside the list, e.g. a display-only pick window
  bool escAllowed = true;
};
struct ListPage {
  std::array<Text, 10> lines;
  int filled = 0;
};
// Up to 10 entries of list (counted from 1) from firstShown on.
ListPage FillListPage(const std::vector<Text>& list, int firstShown);

// --- the program frame ----------------------------------------------------------

enum class FrameRole {
  kMaintenance,  // returns to the menu: common settings must have come along the chain
  kShell,        // the menu shell: builds the settings, leaves through the launcher
  kStartUp,      // the start-up program: builds the settings
};

constexpr const char* kMenuProgram = "KUSHELL";
constexpr const char* kStartProgram = "KUSTART";

// The record-manager request: what a program sets before the call and what
// the call gives back. Its data is the buffer of the slot.
struct RecordCall {
  Int op = 0;
  Int status = 0;
  Text key;  // the key buffer, also what the record manager writes back
  Int keyNumber = 0;
  Real slot = 1;
  // The call met an update conflict, which the operator acknowledged and the
  // caller receives as status 0: nothing was written.
  bool updateConflict = false;
};

// A program's exceptions to the frame, given once when its frame is made.
struct FramePolicy {
  FrameRole role = FrameRole::kMaintenance;
  // The status rule: statuses that this program's own rule returns to the
  // caller besides the shared ones.
  std::vector<Int> ownReturnedStatuses;
  // The slots 1..slotCount that the frame's loops over every slot go through.
  int slotCount = kSlotLimit;
  // The slot-path rule: the directory of the current slot's file in place of
  // the frame's rule; empty: the frame's.
  std::function<Text()> slotPathRule;
  // The error-screen masking: the record error screen shows `shown` in place
  // of the key buffer of a request of operation `op`, a key that holds a secret.
  struct KeyMask {
    Int op;
    Text shown;
  };
  std::vector<KeyMask> maskedKeys;
  // The exit.
  struct Exit {
    // A program's own way out instead of the chain to its return program:
    // run by ExitProgram, after which the program ends.
    std::function<void()> own;
    // Run before the file slots are closed.
    std::function<void()> beforeClosingSlots;
    // The one slot that the exit closes; 0: every slot.
    int closesOnlySlot = 0;
    // The shell's transfer display; empty: the header, WAIT and the text.
    std::function<void(const Text&)> transferDisplay;
    // The program chained to; empty: the role's (the menu, or the start
    // program after the menu).
    Text returnProgram;
  } exit;
};

class ProgramFrame {
 public:
  explicit ProgramFrame(Text programTitle, FramePolicy policy = {});
  ~ProgramFrame();
  ProgramFrame(const ProgramFrame&) = delete;
  ProgramFrame& operator=(const ProgramFrame&) = delete;

  FrameCommon common;
  RecordCall request;
  Text title;     // the program title of the screens
  Text fileName;  // the file of the last plain file operation

  // While one lives, every status comes back to the caller unjudged: for
  // requests whose failure the caller mends itself.
  class Unjudged {
   public:
    explicit Unjudged(ProgramFrame& frame) : frame_(frame), before_(frame.unjudged_) {
      frame_.unjudged_ = true;
    }
    ~Unjudged() { frame_.unjudged_ = before_; }
    Unjudged(const Unjudged&) = delete;
    Unjudged& operator=(const Unjudged&) = delete;

   private:
    ProgramFrame& frame_;
    bool before_;
  };

  // Start-up: loads the settings, attaches the environment and runs main; the
  // program leaves through ExitProgram when main returns.
  [[noreturn]] void ProgramStart(const std::function<void()>& main);
  void AttachEnvironment();
  void InitProgramFrame();
  Text StartDrive() const { return common.slots[0].directory; }
  Text UserDirectory(const Text& code = "UT");     // on the code's work drive
  Text CompanyDirectory(const Text& code = "UT");  // on the code's data drive
  Text TemplateDirectory() const;

  // File slots and the record-manager call (all use the request's slot).
  FileSlot& Slot();
  void BuildSlotPath();
  // openMode: the key number of the open.
  void OpenDataFile(Int openMode = 0);
  void CloseDataFile();
  void CloseAllDataFiles();
  void ResetFileSlots();
  void ReleaseFieldBuffer();
  void ReleaseAllFieldBuffers();
  void CallRecordManager();
  void IssueRecordCall();
  // The record of the slot's field-buffer file (or plain file) into and out of
  // the slot buffer.
  void GetSlotRecord(long record);
  void PutSlotRecord(long record);
  // Sets the request and calls; returns its status.
  Int Request(Int opcode, Real slot, const Text& key, Int keyNumber = 0);

  // Status policy, error trap and exit.
  [[noreturn]] void FatalRecordError();
  void ShowAccessDenied();
  // The error screen for error at line; returns the key (Enter), or leaves
  // through ExitProgram on Esc.
  Text ErrorTrap(int error, int lineNumber);
  // Runs step under the error trap: Enter runs it again, Esc leaves.
  void Step(int lineNumber, const std::function<void()>& step);
  [[noreturn]] void ExitProgram();
  // Starts program in this one's place with the common settings.
  [[noreturn]] void ChainInPlace(const Text& program);
  // Ends the program with the launch request left as it stands (the menu's
  // way out after a request of its own).
  [[noreturn]] void EndWithRequest();

  // Screen routines.
  void UseColours(Int foreground, Int background);
  void UseNormalColours();
  void UseReverseColours();
  void UseHighColours();
  void UseFlashColours();
  void UseFlashReverseColours();
  void FramePrintText(const Text& text);
  void FrameSetPosition(Int row, Int column);
  void FrameClearTextScreen();
  Text FrameGetFieldKey(Real numeric = 0, Real extraScan = 0);
  // The same, with GetFieldKey's Alt flag.
  Text FrameGetFieldKey(Real numeric, Real extraScan, Real& altFlag);
  Text FrameAbortMacro();
  Text FrameReadKeyNoWait();
  void FrameFlushKeys();
  void FrameZeroFillDigits();
  FieldEntryResult FrameFieldEntry(FieldEntryParams params);
  void FrameShowStatusLine(Real mode, const Text& text);
  void FrameDrawBox(Real row, Real column, Real width, Real height);
  void BoxDividerLine(Real row, Real column, Real width, Real offset);
  Int FrameRequestLaunch(const Text& command, const Text& returnTo, Int memory);
  void FrameRequestRunProgram(const Text& program);
  Text FrameTrimRight(Text text);
  void FrameWarningBeep();
  void PrintCentred(const Text& text, int width);
  // Waits, with macro playback stopped, until one of keys comes; returns it.
  Text WaitForKey(const std::vector<Text>& keys);

  // The selection windows.
  PickResult PickWindow(const std::vector<Text>& list, int width, const Text& windowTitle,
                        int current, const PickWindowOptions& options = {});
  // Returns true on Enter (the entry is position.Chosen()), false on Esc.
  bool ScrollingListWindow(const std::vector<Text>& list, int width, const Text& windowTitle,
                           ListPosition& position, const ListWindowOptions& options = {});

 private:
  friend struct FrameAccess;
  void OpenFieldBufferFile();
  // The status rule, entered after every request.
  void ClassifyRecordStatus();
  void LockConflictHandler();
  void LockRetry();
  void ServerGone();
  void LoadCarriedCommon(bool required);
  void ExitReference();
  void ExitShell();
  [[noreturn]] void EndProgram(int code);
  void DrawListLine(int row, int column, int width, const Text& entry, bool bar);

  FramePolicy policy_;
  Text returnProgram_;
  Text message_;                  // the frame's message text
  Real printMode_ = 1;            // 1: stay on the line
  Real defaultRecordLength_ = 0;  // of plain files opened with record length 0
  bool unjudged_ = false;
  Real envOffset_ = 0, envSegment_ = 0;  // as the start-up check gave them
  Real lockRetryCounter_ = 0;
  bool exiting_ = false;
  bool inRecordCall_ = false;
  FileSlot spareSlot_;  // file numbers outside the table (the zoom window's 45)
  std::array<std::unique_ptr<plat::dos::RandomFile>, kSlotLimit + 1> files_;
};

}  // namespace frame
