/*
 * Drives the macro engine the way a program does: the tests set it up through its setters, queue
 * typed keys and fetch them one by one with GetKey, which is where recording, playback, pausing
 * and speed changes take effect. After each fetch they check the status text on the simulated
 * screen, the words of the macro area in the environment block, and the saved 1050-byte file. The
 * block outlives a program start, so a test can plant values in it and call Start to have the
 * module load them. The fixture's status position and key settings are the base that the expected
 * texts rely on.
 */
#include "runtime/macros.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "runtime/keys.h"
#include "runtime/workstation_fixture.h"

namespace rtm {
namespace {

namespace block = plat::block;
using testing::kMacroArea;

// A key in the settings fills three bytes, padded with 0xFF; the speed key test shows "-" stored
// as "-\xFF\xFF".
const Text kCtrlQ = "\x11\xFF\xFF", kEsc = "\x1B\xFF\xFF";
// The length must be given, because the leading NUL would otherwise end the literal and leave an
// empty text. The second byte, ';', is 59, the scan code of F1.
const Text kF1("\0;", 2);

class MacroTest : public testing::Workstation {
 protected:
  void SetUp() override {
    Workstation::SetUp();
    Int row = 2, column = 3, width = 40, attribute1 = 0x0F, attribute2 = 0x0F;
    MacroSetStatusLayout(row, column, width, attribute1, attribute2);
    Text record = "Ctrl-Q=Quit Record", play = "Esc=Abort Macro";
    Text stop = kCtrlQ, playStop = kEsc;
    MacroSetRecordMessage(record, stop);
    MacroSetPlayMessage(play, playStop);
    // Four entries of three bytes: Y aborts, N plays on, R records from here and S plays a single
    // step. A key from A to F could not be written directly after \xFF, since the hex escape would
    // take it in as a further digit.
    Text pause = "Abort macro? (Y/N)", keys = "Y\xFF\xFFN\xFF\xFFR\xFF\xFFS\xFF\xFF";
    MacroSetPauseKeys(pause, keys);
  }

  // One call may use up several typed keys: a stop, pause or speed key is handled inside GetKey,
  // which then goes on to the key it returns.
  Text Next() {
    Text key;
    GetKey(key);
    return key;
  }
  // Reads the field laid out in SetUp, so it sees nothing of a status moved elsewhere. On an
  // all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an empty
  // text.
  static Text Status() {
    Text text = Screen(2, 3, 40);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  static int AreaWord(const block::Field& field) { return Word(kMacroArea + field.offset); }
  static void PutAreaWord(const block::Field& field, int value) {
    PutWord(kMacroArea + field.offset, value);
  }
  // Returns a reference so that a test can also plant bytes in the key buffer.
  static uint8_t& BufferByte(int i) { return Block(kMacroArea + macro::kKeyBuffer.offset + i); }
  static int State() { return Block(kMacroArea + macro::kState.offset); }

  // A macro file as the recorder creates it.
  void CreateFile(const std::string& relative) {
    // 2 + 40 + 8 + 1000 bytes make the record of 1050. The eight NULs start at offset 42, so the
    // key count there is 0.
    WriteHost(relative,
              "01" + PadTo("Daily invoices", 40) + std::string(8, '\0') + std::string(1000, ' '));
  }
  static std::string PadTo(std::string text, std::size_t n) {
    text.resize(n, ' ');
    return text;
  }
  void StartRecording(const Text& name = "TEST.UTM", Int kind = 1) {
    Text n = name;
    MacroRecordStart(n, kind);
  }
  void Play(const Text& keys) {
    Text k = keys;
    MacroPlayKeys(k);
  }
  // Key count and key data of a saved macro file.
  std::pair<int, std::string> Saved(const std::string& relative) {
    // A short or absent record gives the count -1, which no expected count equals, and keeps the
    // indexing and substr below within the text.
    std::string record = ReadHost(relative);
    if (record.size() < 1050) return {-1, record};
    // The count is stored low byte first. The casts to uint8_t keep a byte above 127 from being
    // sign-extended into the sum.
    int count = static_cast<uint8_t>(record[42]) | static_cast<uint8_t>(record[43]) << 8;
    return {count, record.substr(50)};
  }
};

// Counts are in bytes, not keys: a and b take one each and F1 two, hence 4 in the status and in
// the file.
TEST_F(MacroTest, RecordingGoesIntoTheFileAtTheStopKey) {
  CreateFile("KST/USER1/TEST.UTM");
  StartRecording();
  Keys("ab<F1><Ctrl-Q>z");
  EXPECT_EQ(Next(), "a");
  EXPECT_EQ(Status(), " Ctrl-Q=Quit Record: 1");
  EXPECT_EQ(Next(), "b");
  EXPECT_EQ(Next(), kF1);
  EXPECT_EQ(Status(), " Ctrl-Q=Quit Record: 4");
  EXPECT_EQ(Next(), "z");  // the stop key is not passed to the program
  EXPECT_EQ(State(), kMacroIdle);
  EXPECT_EQ(Status(), " Recorder Off");
  auto [count, data] = Saved("KST/USER1/TEST.UTM");
  EXPECT_EQ(count, 4);
  // The 4 recorded bytes and 996 blanks fill the key data of 1000.
  EXPECT_EQ(data, "ab" + kF1 + std::string(996, ' '));
  EXPECT_EQ(ReadHost("KST/USER1/TEST.UTM").substr(0, 42), "01" + PadTo("Daily invoices", 40));
}

// Creating the file anew in each round sets its count back to 0, so the second round cannot pass
// on the result of the first.
TEST_F(MacroTest, RecordStopKeyInEitherCase) {
  for (const char* typed : {"Q", "q"}) {
    CreateFile("KST/RESOURCE/GLOBAL.UTM");
    Text message = "Rec", stop = "Q\xFF\xFF";
    MacroSetRecordMessage(message, stop);
    Start();
    StartRecording("GLOBAL.UTM", 0);
    Keys(std::string("x") + typed + "y");
    EXPECT_EQ(Next(), "x");
    EXPECT_EQ(Next(), "y") << typed;
    EXPECT_EQ(Saved("KST/RESOURCE/GLOBAL.UTM").first, 1) << typed;
  }
}

TEST_F(MacroTest, AGlobalMacroGoesToTheResourceDrive) {
  // The resource drive is the work drive of LO; the user macros stay on C:.
  std::filesystem::create_directories(dir_ / "drive-d" / "KST" / "RESOURCE");
  // Only the directory exists on D:, not the macro file, so the test also shows that saving
  // creates a whole record.
  plat::dos::MapDrive('D', (dir_ / "drive-d").string());
  Block(testing::kResourceDriveLetter) = 'D';
  StartRecording("SHARED.UTM", 0);
  Keys("g<Ctrl-Q>z");
  EXPECT_EQ(Next(), "g");
  EXPECT_EQ(Next(), "z");
  std::ifstream saved(dir_ / "drive-d" / "KST" / "RESOURCE" / "SHARED.UTM", std::ios::binary);
  std::string record((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  ASSERT_EQ(record.size(), 1050u);
  EXPECT_EQ(record.substr(42, 2), Text("\x01\0", 2));
  EXPECT_EQ(record.substr(50, 2), "g ");
  EXPECT_FALSE(std::filesystem::exists(Host("KST/RESOURCE/SHARED.UTM")));
}

// At most 999 bytes are kept, and a key is recorded whole or not at all. With 998 bytes, F1 would
// make 1000, so the count stays 998 and the recording is saved and stopped; with 997 it just fits
// at 999.
TEST_F(MacroTest, OverflowStopsBeforeTheThousandthByte) {
  struct Case {
    int count;
    std::string typed;
    int kept;
    bool overflow;
  } cases[] = {
      {998, "a", 999, false},
      {999, "a", 999, true},
      {998, "<F1>", 998, true},
      {997, "<F1>", 999, false},
  };
  for (const Case& c : cases) {
    CreateFile("KST/USER1/TEST.UTM");
    StartRecording();
    // Planting the count saves typing almost a thousand keys.
    PutAreaWord(macro::kCount, c.count);
    Keys(c.typed);
    Text key = Next();
    EXPECT_FALSE(key.empty());  // the key still reaches the program
    EXPECT_EQ(AreaWord(macro::kCount), c.kept) << c.count << c.typed;
    EXPECT_EQ(State(), c.overflow ? kMacroIdle : kMacroRecording) << c.count << c.typed;
    EXPECT_EQ(Count("tone"), c.overflow ? 2 : 0);
    if (c.overflow) {
      EXPECT_EQ(Saved("KST/USER1/TEST.UTM").first, c.count);
    }
  }
}

TEST_F(MacroTest, AMacroThatCannotBeWrittenIsReported) {
  for (const char* name : {"..\\ESCAPE.UTM", "NODIR\\X.UTM"}) {
    StartRecording(name, 1);
    Keys("a<Ctrl-Q>b");
    EXPECT_EQ(Next(), "a");
    EXPECT_EQ(Next(), "b");
    EXPECT_EQ(State(), kMacroIdle);
    EXPECT_EQ(Status(), " Macro Not Saved") << name;
  }
  // With the user directory gone even a plain name fails, here through a direct MacroStop instead
  // of the stop key.
  std::filesystem::remove_all(Host("KST/USER1"));
  StartRecording("TEST.UTM", 1);
  MacroStop();
  EXPECT_EQ(Status(), " Macro Not Saved");
  EXPECT_FALSE(std::filesystem::exists(Host("KST/ESCAPE.UTM")));
}

// The status counts the bytes still to play: 4 less x leaves 3, less the two of F1 leaves 1. The
// engine turns idle in the same call that returns the last key, not at the next read.
TEST_F(MacroTest, PlaybackGivesTheKeysThenFinishes) {
  Play("x" + kF1 + "y");
  EXPECT_EQ(State(), kMacroPlaying);
  EXPECT_EQ(Next(), "x");
  EXPECT_EQ(Status(), " Esc=Abort Macro: 3");
  EXPECT_EQ(Next(), kF1);
  EXPECT_EQ(Status(), " Esc=Abort Macro: 1");
  EXPECT_EQ(Next(), "y");
  EXPECT_EQ(State(), kMacroIdle);
  EXPECT_EQ(Status(), " Play Finished");
  Keys("k");
  EXPECT_EQ(Next(), "k");

  Play("s");  // a single key is played, then the macro is finished
  EXPECT_EQ(Next(), "s");
  EXPECT_EQ(State(), kMacroIdle);
  EXPECT_EQ(Status(), " Play Finished");
}

// Starting a playback first ends a running recording, even when the keys are then refused. The
// 1001 bytes would fit the planted capacity of 5000, so refusing them proves the limit of 1000,
// which the last Play just reaches.
TEST_F(MacroTest, PlaybackDoesNotStartOnEmptyOrTooLongKeys) {
  CreateFile("KST/USER1/TEST.UTM");
  PutAreaWord(macro::kCapacity, 5000);  // taken as 1000
  Start();
  for (const Text& keys : {Text(), Text(1001, 'a')}) {
    StartRecording();
    Play(keys);
    EXPECT_EQ(State(), kMacroIdle);
    EXPECT_EQ(Saved("KST/USER1/TEST.UTM").first, 0);  // the recording was saved
  }
  Play(Text(1000, 'a'));
  EXPECT_EQ(State(), kMacroPlaying);
}

// A NUL normally takes the next byte with it as a scan code. At 999, the last byte of the buffer,
// that would fetch the X at 1000, and the planted count of 60000 alone would not prevent it.
TEST_F(MacroTest, CountsFromTheBlockNeverReachPastTheBuffer) {
  Play("abc");
  PutAreaWord(macro::kPlayPosition, 998);
  PutAreaWord(macro::kCount, 60000);
  BufferByte(998) = 'p';
  BufferByte(999) = 0;  // a NUL in the last byte is a key of its own
  BufferByte(1000) = 'X';
  EXPECT_EQ(Next(), "p");
  EXPECT_EQ(Next(), Text(1, '\0'));
  EXPECT_EQ(State(), kMacroIdle);
  Keys("k");
  EXPECT_EQ(Next(), "k");
}

TEST_F(MacroTest, AMacroAreaThatDoesNotFitTheBlockKeepsTheEngineIdle) {
  // Over the fixed fields, negative, and running past the highest offset.
  for (int offset : {0, macro::kFirstAreaOffset - 1, 0xFF00, 0x7F00}) {
    // As a 16-bit value 0xFF00 is -256. 0x7F00 is 32512, and the key buffer of 1000 bytes alone
    // would run past 32767.
    PutWord(block::kMacroAreaOffset.offset, offset);
    Start();
    // Taken after Start, so that the comparison covers only what the macro calls write.
    Text before = BlockBytes(0, kMacroArea);
    StartRecording();
    Play("abc");
    Int state = 2;
    EXPECT_EQ(GetSetMacroState(state), kMacroIdle) << offset;
    EXPECT_EQ(BlockBytes(0, kMacroArea), before) << offset;
    Keys("k");
    EXPECT_EQ(Next(), "k");
    Text text = "Shown?";
    ShowMacroStatus(text);
    EXPECT_EQ(Screen(2, 1, 80), Text(80, '\0')) << offset;  // no status field either
  }
}

TEST_F(MacroTest, PlayStopKeyPausesOnlyWhenAllowed) {
  Play("abcd");
  Keys("<Esc>x");
  EXPECT_EQ(Next(), "a");
  EXPECT_EQ(Next(), "b");  // the Esc typed meanwhile is dropped, and so is the x
  EXPECT_EQ(Next(), "c");
  EXPECT_EQ(Next(), "d");
  Keys("k");
  EXPECT_EQ(Next(), "k");

  Play("abcd");
  Int allowed = -1;
  MacroSetPauseAllowed(allowed);
  // All three are used up by the second Next: Esc pauses, x sounds the two tones, N resumes, and b
  // is returned.
  Keys("<Esc>xN");
  EXPECT_EQ(Next(), "a");
  // Esc pauses; x is no pause key and beeps; N goes on playing.
  EXPECT_EQ(Next(), "b");
  EXPECT_EQ(Count("tone"), 2);
  EXPECT_EQ(Next(), "c");
  EXPECT_EQ(Next(), "d");
}

TEST_F(MacroTest, PauseKeys) {
  Play("abcdef");
  Next();  // a
  MacroPause();
  Keys("s");  // single step, typed in lower case
  EXPECT_EQ(Next(), "b");
  EXPECT_EQ(State(), kMacroPaused);
  EXPECT_EQ(Status(), " Esc=Abort Macro: 5");  // the pause prompt comes back at the next key
  // The y aborts at the pause prompt, and the same call then returns k as an ordinary typed key.
  Keys("yk");
  EXPECT_EQ(Next(), "k");
  EXPECT_EQ(Status(), " Macro Aborted");
}

TEST_F(MacroTest, AbortAndRecordFromHere) {
  Play("abcdef");
  MacroPause();
  Keys("Yk");
  EXPECT_EQ(Next(), "k");
  EXPECT_EQ(State(), kMacroIdle);
  EXPECT_EQ(Status(), " Macro Aborted");

  // Record from here after two played keys keeps them and appends the typed ones.
  CreateFile("KST/USER1/TEST.UTM");
  // This recording serves to name the file: Play ends it, and the R typed later records into that
  // same file.
  StartRecording();
  Play("abcdef");
  Keys("");
  EXPECT_EQ(Next(), "a");
  EXPECT_EQ(Next(), "b");
  MacroPause();
  Keys("RXY<Ctrl-Q>z");
  EXPECT_EQ(Next(), "X");
  EXPECT_EQ(Status(), " Ctrl-Q=Quit Record: 3");
  EXPECT_EQ(Next(), "Y");
  EXPECT_EQ(Next(), "z");
  auto [count, data] = Saved("KST/USER1/TEST.UTM");
  EXPECT_EQ(count, 4);
  // The blank after Y shows that the unplayed c to f do not remain behind the new keys.
  EXPECT_EQ(data.substr(0, 5), "abXY ");
}

TEST_F(MacroTest, DelayAndItsStatusText) {
  // The 0xFF is not shown: the status continues with the colon directly after "Play".
  Text message = "Play\xFF", stop = kEsc;
  MacroSetPlayMessage(message, stop);
  Start();  // the new message counts from the next load
  struct Case {
    Int delay;
    Text status;
  } cases[] = {
      {5, " Play: 1  (.5 sec)"},
      {15, " Play: 1  (1.5 sec)"},
      {10, " Play: 1  (1 sec)"},
      {0, " Play: 1"},
  };
  for (const Case& c : cases) {
    Play("ab");
    Int delay = c.delay;
    MacroSetDelay(delay);
    EXPECT_EQ(AreaWord(macro::kDelay), c.delay);
    double start = plat::clock::Timer();
    Keys("");
    EXPECT_EQ(Next(), "a");
    EXPECT_EQ(Status(), c.status);
    // The delay is in tenths of a second and passes before the key is returned, so 15 means about
    // 1.5 seconds for this one call.
    EXPECT_NEAR(plat::clock::Timer() - start, c.delay / 10.0, 0.15);
    EXPECT_EQ(Next(), "b");
  }
}

TEST_F(MacroTest, SpeedKeys) {
  Text slower = "-", faster = "+";
  MacroSetSpeedKeys(slower, faster);
  EXPECT_EQ(BlockBytes(kMacroArea + macro::kSpeedKeys.offset, macro::kSpeedKeys.width),
            "-\xFF\xFF+\xFF\xFF");
  Play("abcdefgh");
  // Each slower key adds a tenth and each faster key takes one off: 0, 1, 2, 1, 0, and the last +
  // leaves 0. The second round gives 3 - 1 = 2.
  Keys("--+++");
  for (int i = 0; i < 8; ++i) Next();
  // Two slower, then three faster: the delay never drops below 0.
  EXPECT_EQ(AreaWord(macro::kDelay), 0);
  Play("abcdefgh");
  Keys("---+");
  for (int i = 0; i < 8; ++i) Next();
  EXPECT_EQ(AreaWord(macro::kDelay), 2);
}

TEST_F(MacroTest, SettersAndState) {
  Int state = 0;
  EXPECT_EQ(GetSetMacroState(state), kMacroIdle);
  // The state is a single byte, so 0x104 (260) is stored and returned as its low byte, 4.
  state = 0x104;
  EXPECT_EQ(GetSetMacroState(state), 4);
  EXPECT_EQ(State(), 4);
  // Only this program's copy of the status position changes.
  Int row = 25, column = 1;
  MacroSetStatusPos(row, column);
  // The area still holds row 2 from SetUp, while the text below appears on row 25.
  EXPECT_EQ(AreaWord(macro::kStatusRow), 2);
  Text text = "Here";
  ShowMacroStatus(text);
  EXPECT_EQ(Screen(25, 1, 5), " Here");
  // A status field of width 0 shows nothing.
  Int width = 0, attribute = 7;
  row = 3;
  MacroSetStatusLayout(row, column, width, attribute, attribute);
  text = "Hidden";
  ShowMacroStatus(text);
  EXPECT_EQ(Screen(3, 1, 7), Text(7, '\0'));
}

}  // namespace
}  // namespace rtm
