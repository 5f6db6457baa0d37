// The title screen's input inside a real client object: the text fields'
// limits and character rules, Backspace, the handler's per-tick snapshot and
// its click rules through the game shell's input queue, the on-screen input
// forms, and the date-of-birth boxes with their check and age rule against a
// fixed wall clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/vd2lib/constants/dob_constants.h"

namespace tvk::quellmark {
namespace {

using H = TitlescreenInputHandler;
using constants::DobConstants;

// These values are written straight into TitleScreen::m_loginscreen and compared with it, so they
// have to match the title screen's own numbering. A changed number there would make a case here
// run against another screen.
constexpr int32_t SCREEN_LOGIN = 2;
constexpr int32_t SCREEN_AUTHENTICATOR = 4;
constexpr int32_t SCREEN_RECOVERY = 5;
constexpr int32_t SCREEN_DOB = 7;
constexpr int32_t SCREEN_PLAY_NOW = 10;

// The clock is handed to TitleScreen as a plain function with no arguments, so the time it returns
// has to live outside the test body. A test assigns g_now before calling a check that depends on
// today's date.
time_t g_now = 0;
time_t FixedClock() { return g_now; }

// Turns a local calendar date into seconds since the epoch. struct tm counts months from 0 and
// years from 1900, so 15 June 2026 goes in as month 5 and year 126. The result depends on the TZ
// that SetUp puts in place.
time_t LocalTime(int day, int month, int year, int hour) {
    struct tm local {};
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_hour = hour;
    // Minus one lets mktime decide whether summer time applies. In London 10:00 on 15 June is
    // 09:00 UTC; a 0 here would treat the hour as winter time and give 10:00 UTC.
    local.tm_isdst = -1;
    return mktime(&local);
}

// Fills the boxes directly, without the cursor or the background-mode check that TypeDobDigit
// applies. A space leaves its box empty and characters past the eighth are dropped, so "2902200 "
// fills boxes 0 to 6 and leaves box 7 blank.
void SetDobBoxes(const std::string& digits) {
    // Without this a blank in the new string would keep the digit of the previous case, and an
    // incomplete date would look complete.
    TitleScreen::ClearDobCharacters();
    for (size_t i = 0; i < digits.size() && i < 8; ++i)
        if (digits[i] != ' ') TitleScreen::m_dobCharacters[i] = std::string(1, digits[i]);
}

// The title screen keeps its state in static members, which outlive the client object and the
// test. The fixture therefore resets those fields itself, and puts back the process-wide TZ and
// clock when a test ends.
class TitleScreenInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dates are local ones: one zone (with summer time) for every run.
        const char* tz = getenv("TZ");
        m_hadTz = tz != nullptr;
        // The text is copied before setenv runs, because setenv may change or free the storage
        // that getenv's pointer refers to.
        if (m_hadTz) m_tz = tz;
        setenv("TZ", "Europe/London", 1);
        // Makes the C library take up the new TZ now, so that conversions which do not reread the
        // variable themselves also use London time.
        tzset();
        m_app = std::make_unique<QuellClient>();
        ResetFields();
    }
    // Static and separate from SetUp so that table tests can call it at the start of a case; a
    // character left by one row would otherwise count towards the next row's result.
    static void ResetFields() {
        TitleScreen::m_loginUser.clear();
        TitleScreen::m_loginPass.clear();
        TitleScreen::m_loginTotpPinString.clear();
        TitleScreen::ClearDobCharacters();
        TitleScreen::m_currentDobCharacter = 0;
        TitleScreen::m_loginscreen = 0;
        TitleScreen::m_loginSelect = 0;
        TitleScreen::m_backgroundMode = false;
        TitleScreen::m_dobInput = 0;
        TitleScreen::LoginMes("", "", "");
        // handler() returns a reference to TitleScreen::m_inputHandler, so this assignment
        // replaces the state in place and the address given to the input queue stays the same. A
        // handler fresh from its constructor is in press mode, which ClicksThroughTheInputQueue
        // relies on.
        handler() = TitlescreenInputHandler();
    }
    // Runs while m_app still exists, so the handler is detached before the client goes. Dropping
    // FixedClock keeps later tests from reading a stale g_now.
    void TearDown() override {
        TitleScreen::SetClock(nullptr);
        TitleScreen::DetachInputHandler();
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    Client& client() { return m_app->GetClient(); }
    static H& handler() { return TitleScreen::m_inputHandler; }
    // Calls the handler directly, without the input queue or a tick, so a character's effect on
    // the field can be checked as soon as this returns.
    static void Type(char16_t c, int times) {
        for (int i = 0; i < times; ++i) handler().KeyTyped(c, 0);
    }

    std::unique_ptr<QuellClient> m_app;
    // Tells a TZ that was not set from one set to an empty string; TearDown removes the variable
    // in the first case and writes the old value back in the second.
    bool m_hadTz = false;
    std::string m_tz;
};

TEST_F(TitleScreenInputTest, FieldsStopAtTheirLimits) {
    struct Case {
        int32_t screen;
        int32_t select;
        char16_t c;
        // Points at the static field itself, so it stays valid when ResetFields clears the text
        // and one loop can check different fields.
        const std::string* field;
        size_t limit;
    };
    // The limits belong to the fields: 20 for the password, 320 for the username and 6 for the
    // authenticator code. The recovery screen edits the same username field as the login form, so
    // it has the same limit.
    const Case cases[] = {
        {SCREEN_LOGIN, 1, u'p', &TitleScreen::m_loginPass, 20},
        {SCREEN_LOGIN, 0, u'u', &TitleScreen::m_loginUser, 320},
        {SCREEN_RECOVERY, 0, u'r', &TitleScreen::m_loginUser, 320},
        {SCREEN_AUTHENTICATOR, 0, u'7', &TitleScreen::m_loginTotpPinString, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " field " << c.select);
        ResetFields();
        TitleScreen::m_loginscreen = c.screen;
        TitleScreen::m_loginSelect = c.select;
        Type(c.c, int(c.limit));
        EXPECT_EQ(c.field->size(), c.limit);
        Type(c.c, 1);  // one past the limit is dropped
        EXPECT_EQ(*c.field, std::string(c.limit, char(c.c)));
    }
}

// The password field takes characters of the Windows code page and stores one byte for each:
// U+20AC becomes 0x80 and U+00E9 becomes 0xE9. The username takes a narrower set, with the pound
// sign but without the backtick, the euro sign or accented letters.
TEST_F(TitleScreenInputTest, CharacterRulesAndCodePageBytes) {
    struct Case {
        int32_t screen;
        int32_t select;
        char16_t c;
        const std::string* field;
        const char* stored;  // empty: ignored
    };
    // Some rows are near misses. U+00A0 has a byte in the code page and is still refused, and
    // U+0661 is a digit in Unicode but not one of '0' to '9', so the authenticator code does not
    // take it.
    const Case cases[] = {
        {SCREEN_LOGIN, 1, u'\u20AC', &TitleScreen::m_loginPass, "\x80"},
        {SCREEN_LOGIN, 1, u'\u00E9', &TitleScreen::m_loginPass, "\xE9"},
        {SCREEN_LOGIN, 1, u'`', &TitleScreen::m_loginPass, "`"},
        {SCREEN_LOGIN, 1, u'\u00A0', &TitleScreen::m_loginPass, ""},
        {SCREEN_LOGIN, 1, 0x7F, &TitleScreen::m_loginPass, ""},
        {SCREEN_LOGIN, 1, u'\t', &TitleScreen::m_loginPass, ""},
        {SCREEN_LOGIN, 1, u'\u4E2D', &TitleScreen::m_loginPass, ""},
        {SCREEN_LOGIN, 0, u'\u00A3', &TitleScreen::m_loginUser, "\xA3"},
        {SCREEN_LOGIN, 0, u'@', &TitleScreen::m_loginUser, "@"},
        {SCREEN_LOGIN, 0, u' ', &TitleScreen::m_loginUser, " "},
        {SCREEN_LOGIN, 0, u'\\', &TitleScreen::m_loginUser, "\\"},
        {SCREEN_LOGIN, 0, u'`', &TitleScreen::m_loginUser, ""},
        {SCREEN_LOGIN, 0, u'\u20AC', &TitleScreen::m_loginUser, ""},
        {SCREEN_LOGIN, 0, u'\u00E9', &TitleScreen::m_loginUser, ""},
        {SCREEN_LOGIN, 0, 0, &TitleScreen::m_loginUser, ""},
        {SCREEN_RECOVERY, 0, u'`', &TitleScreen::m_loginUser, ""},
        {SCREEN_AUTHENTICATOR, 0, u'0', &TitleScreen::m_loginTotpPinString, "0"},
        {SCREEN_AUTHENTICATOR, 0, u'a', &TitleScreen::m_loginTotpPinString, ""},
        {SCREEN_AUTHENTICATOR, 0, u'\u0661', &TitleScreen::m_loginTotpPinString, ""},
        // Elsewhere nothing takes a character, not even a digit.
        {SCREEN_DOB, 0, u'5', &TitleScreen::m_loginUser, ""},
        {SCREEN_PLAY_NOW, 1, u'5', &TitleScreen::m_loginPass, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " char " << int(c.c));
        ResetFields();
        TitleScreen::m_loginscreen = c.screen;
        TitleScreen::m_loginSelect = c.select;
        handler().KeyTyped(c.c, 0);
        EXPECT_EQ(*c.field, c.stored);
    }
    // Each case starts with a reset, so these checks see what the last one left: a digit typed on
    // the Play Now screen must have reached none of the text fields and none of the date boxes.
    for (const std::string* field :
         {&TitleScreen::m_loginUser, &TitleScreen::m_loginPass, &TitleScreen::m_loginTotpPinString})
        EXPECT_TRUE(field->empty());
    for (const std::string& box : TitleScreen::m_dobCharacters) EXPECT_TRUE(box.empty());
}

// The screen decides which field Backspace edits, and m_loginSelect matters on the login form
// alone. Press and repeat both delete at once, without waiting for a tick: "abc" becomes "ab" with
// the press and "a" with the repeat.
TEST_F(TitleScreenInputTest, BackspaceDropsTheFocusedFieldsLastCharacter) {
    TitleScreen::m_loginscreen = SCREEN_LOGIN;
    TitleScreen::m_loginSelect = 0;
    handler().KeyPressed(H::KEY_BACKSPACE, 0);  // an empty username stays empty
    EXPECT_TRUE(TitleScreen::m_loginUser.empty());
    TitleScreen::m_loginUser = "abc";
    TitleScreen::m_loginPass = "xyz";
    handler().KeyPressed(H::KEY_BACKSPACE, 0);
    handler().KeyRepeat(H::KEY_BACKSPACE, 0);  // auto-repeat deletes again
    EXPECT_EQ(TitleScreen::m_loginUser, "a");
    EXPECT_EQ(TitleScreen::m_loginPass, "xyz");
    TitleScreen::m_loginSelect = 1;
    handler().KeyRepeat(H::KEY_BACKSPACE, 0);
    EXPECT_EQ(TitleScreen::m_loginPass, "xy");

    // m_loginSelect is still 1 from the login form. The code loses its last digit all the same,
    // and on the recovery screen the username does, which shows that these screens pay no heed to
    // the selection.
    TitleScreen::m_loginscreen = SCREEN_AUTHENTICATOR;
    TitleScreen::m_loginTotpPinString = "12";
    handler().KeyRepeat(H::KEY_BACKSPACE, 0);
    EXPECT_EQ(TitleScreen::m_loginTotpPinString, "1");
    TitleScreen::m_loginscreen = SCREEN_RECOVERY;
    handler().KeyRepeat(H::KEY_BACKSPACE, 0);
    EXPECT_EQ(TitleScreen::m_loginUser, "");
    TitleScreen::m_loginscreen = SCREEN_PLAY_NOW;
    handler().KeyRepeat(H::KEY_BACKSPACE, 0);
    EXPECT_EQ(TitleScreen::m_loginPass, "xy");
}

TEST_F(TitleScreenInputTest, DateOfBirthBoxesTakeDigitsAndBackspace) {
    TitleScreen::m_loginscreen = SCREEN_DOB;
    // The 'x' is skipped without moving the cursor, so the eight digits land in boxes 0 to 7 in
    // order. TypeDobDigit is called directly because the handler's KeyTyped puts no characters
    // into the boxes.
    for (char d : std::string("1503x2013")) TitleScreen::TypeDobDigit(d);
    EXPECT_EQ(TitleScreen::m_currentDobCharacter, 7);  // the cursor stops on the last box
    std::string boxes;
    for (const std::string& box : TitleScreen::m_dobCharacters) boxes += box;
    EXPECT_EQ(boxes, "15032013");
    TitleScreen::TypeDobDigit('9');  // the last box is overwritten
    EXPECT_EQ(TitleScreen::m_dobCharacters[7], "9");

    // A full box is emptied in place; from an empty box the cursor goes back
    // and empties the box before it.
    TitleScreen::DeleteCharacter();
    EXPECT_EQ(TitleScreen::m_currentDobCharacter, 7);
    EXPECT_TRUE(TitleScreen::m_dobCharacters[7].empty());
    TitleScreen::DeleteCharacter();
    EXPECT_EQ(TitleScreen::m_currentDobCharacter, 6);
    EXPECT_TRUE(TitleScreen::m_dobCharacters[6].empty());
    // Box 5 holds the second digit of 2013. Still finding it there shows that stepping back
    // emptied box 6 and nothing before it.
    EXPECT_EQ(TitleScreen::m_dobCharacters[5], "0");
    TitleScreen::m_currentDobCharacter = 0;
    TitleScreen::m_dobCharacters[0].clear();
    TitleScreen::DeleteCharacter();  // the first box has none before it
    EXPECT_EQ(TitleScreen::m_currentDobCharacter, 0);

    // Box 0 was emptied just above, so a digit accepted in background mode would show up in it.
    TitleScreen::m_backgroundMode = true;
    TitleScreen::TypeDobDigit('4');
    EXPECT_TRUE(TitleScreen::m_dobCharacters[0].empty());
}

TEST_F(TitleScreenInputTest, DateOfBirthBoxUnderThePointer) {
    // Boxes start at 100, 135, 185, 220, 270, 305, 340 and 375, each 30 wide.
    struct Case {
        int32_t x;
        int32_t box;
    };
    // The first argument is the left edge of the first box and the second is the pointer. The
    // result is the first box whose right edge is not left of the pointer, so a gap belongs to the
    // box after it: 130 is the last x of box 0, and 131 already gives box 1 although that starts
    // at 135. Past the last edge, 405, the answer falls back to box 0.
    const Case cases[] = {{0, 0},    {130, 0}, {131, 1}, {165, 1}, {166, 2}, {215, 2}, {250, 3},
                          {251, 4},  {300, 4}, {335, 5}, {370, 6}, {405, 7}, {406, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TitleScreen::GetCurrentDobInputBoxFromCoordinates(100, c.x), c.box);
    }
}

TEST_F(TitleScreenInputTest, DateOfBirthCheck) {
    g_now = LocalTime(15, 6, 2026, 10);
    TitleScreen::SetClock(&FixedClock);
    struct Case {
        const char* boxes;
        bool ok;
        const char* line2;  // of the message on failure
    };
    const Case cases[] = {
        {"29022000", true, ""},
        {"29022001", false, "Please ensure date follows the format"},
        {"31042000", false, "Please ensure date follows the format"},
        {"00012000", false, "Please ensure date follows the format"},
        {"01132000", false, "Please ensure date follows the format"},
        {"2902200 ", false, "Please ensure all characters are populated."},
        {"        ", false, "Please ensure all characters are populated."},
        {"31121999", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes);
        TitleScreen::m_loginscreen = SCREEN_LOGIN;
        TitleScreen::LoginMes("", "", "");
        // A marker that no row produces: the valid dates give negative day numbers, -729 for 29
        // February 2000 and -789 for 31 December 1999. Finding 1234 afterwards therefore means
        // that the check left the field alone.
        TitleScreen::m_dobInput = 1234;
        SetDobBoxes(c.boxes);
        EXPECT_EQ(TitleScreen::CheckAndSetDobInput(), c.ok);
        if (c.ok) {
            EXPECT_NE(TitleScreen::m_dobInput, 1234);
            EXPECT_FALSE(TitleScreen::HasLoginMessage());
            continue;
        }
        // A refused date must change the screen and the message but not the stored date. The case
        // began on the login screen, so the move to the date-of-birth screen is the check's own
        // doing.
        EXPECT_EQ(TitleScreen::m_dobInput, 1234);
        EXPECT_EQ(TitleScreen::m_loginscreen, SCREEN_DOB);
        EXPECT_EQ(TitleScreen::m_loginMes1, "Date not valid.");
        EXPECT_EQ(TitleScreen::m_loginMes2, c.line2);
    }
    SetDobBoxes("29022001");
    TitleScreen::CheckAndSetDobInput();
    EXPECT_EQ(TitleScreen::m_loginMes3, " DD/MM/YYYY and is after 01/01/1900.");
}

// m_dobInput counts days from 27 February 2002, which is day 11745 after 1 January 1970. A date
// less than thirteen years back is still accepted by CheckAndSetDobInput, but a fixed constant is
// stored in place of its day number.
TEST_F(TitleScreenInputTest, DayNumbersAndTheThirteenYearRule) {
    struct Case {
        time_t now;
        const char* boxes;
        int32_t dob;  // INT32_MIN: the day number of the date itself
    };
    const time_t june = LocalTime(15, 6, 2026, 10);
    // On 29 February the date 13 years back rolls over into March.
    const time_t leap = LocalTime(29, 2, 2028, 23);
    // The rows sit on both sides of each boundary. With today at 15 June 2026, a birth on 15 June
    // 2013 is exactly thirteen years ago and keeps its number, while 16 June is a day short. From
    // 29 February 2028 thirteen years back becomes 1 March 2015, so that day passes and 2 March
    // does not.
    const Case cases[] = {
        {june, "27022002", 0},
        {june, "28022002", 1},
        {june, "26022002", -1},
        {june, "01011970", -11745},
        {june, "15062013", INT32_MIN},
        {june, "16062013", DobConstants::DOB_U13_UNKNOWN_DOB},
        {june, "14062013", INT32_MIN},
        {june, "01012026", DobConstants::DOB_U13_UNKNOWN_DOB},
        {leap, "01032015", INT32_MIN},
        {leap, "02032015", DobConstants::DOB_U13_UNKNOWN_DOB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes);
        g_now = c.now;
        TitleScreen::SetClock(&FixedClock);
        SetDobBoxes(c.boxes);
        ASSERT_TRUE(TitleScreen::CheckAndSetDobInput());
        int32_t expected = c.dob;
        // For these rows the expected number is worked out from the seconds the title screen reads
        // from the boxes: whole days since 1970, less 11745. The same time must also pass the age
        // check on its own.
        if (expected == INT32_MIN) {
            const int64_t t = TitleScreen::GetDobFromUserInput();
            expected = int32_t(t / 86400 - 11745);
            EXPECT_TRUE(TitleScreen::CheckPlayerIsOver13(time_t(t)));
        }
        EXPECT_EQ(TitleScreen::m_dobInput, expected);
    }
}

// The handler keeps two kinds of key state. Return, Backspace, Escape, Tab and the arrows are
// events that last until ResetInteractionState, whereas Alt, Shift and the console key are held
// states that survive the reset and end with the release.
TEST_F(TitleScreenInputTest, KeysTypedDigitAndTheTickSnapshot) {
    struct Case {
        int key;
        bool (H::*flag)() const;
        bool keptByReset;
    };
    const Case cases[] = {
        {H::KEY_RETURN, &H::GetReturn, false},      {H::KEY_BACKSPACE, &H::GetBackspace, false},
        {H::KEY_ESCAPE, &H::GetEscape, false},      {H::KEY_TAB, &H::GetTab, false},
        {H::KEY_LEFT, &H::GetLeft, false},          {H::KEY_RIGHT, &H::GetRight, false},
        {H::KEY_ALT, &H::GetAlt, true},             {H::KEY_SHIFT, &H::GetShift, true},
        {H::KEY_CONSOLE, &H::GetConsole, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        handler().KeyPressed(c.key, 0);
        EXPECT_TRUE((handler().*c.flag)());
        handler().ResetInteractionState();
        EXPECT_EQ((handler().*c.flag)(), c.keptByReset);
        // Pressed and released within one tick: the key still counts for
        // that tick, and only the held modifiers end with the release.
        handler().ResetInteractionState();
        handler().KeyPressed(c.key, 0);
        handler().KeyReleased(c.key, 0);
        // The expectation is the reverse of keptByReset: an event key still counts after its
        // release, while a modifier that has been let go no longer does.
        EXPECT_EQ((handler().*c.flag)(), !c.keptByReset);
        handler().ResetInteractionState();
    }
    // The 'x' must not wipe out the digit typed before it in the same tick, so '4' is still there
    // until the reset.
    handler().KeyTyped(u'4', 0);
    handler().KeyTyped(u'x', 0);
    EXPECT_EQ(handler().GetTypedDigit(), '4');
    handler().ResetInteractionState();
    EXPECT_EQ(handler().GetTypedDigit(), H::NO_DIGIT);
}

TEST_F(TitleScreenInputTest, WhichButtonsClick) {
    struct Case {
        int button;
        bool middleCamera;
        bool registers;
    };
    // Button 4 clicks unless the middle-button camera is on, which takes that button for itself.
    // Buttons 0 and 1 click, while 2, 3 and 8 do not register in the settings tried here.
    const Case cases[] = {{0, false, true}, {1, false, true},  {2, false, false}, {2, true, false},
                          {3, false, false}, {4, false, true}, {4, true, false},  {8, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " camera " << c.middleCamera);
        // A registered click stays until the reset, so without this a button that should be
        // ignored would appear to have clicked because of the row before.
        handler().ResetInteractionState();
        client().GetInputState().SetMiddleButtonCamera(c.middleCamera);
        handler().RegisterPointerClick(c.button, 40, 50);
        EXPECT_EQ(handler().GetClicked(), c.registers);
        if (c.registers) {
            EXPECT_EQ(handler().GetPointerX(), 40);
            EXPECT_EQ(handler().GetPointerY(), 50);
        }
    }
}

TEST_F(TitleScreenInputTest, ClicksThroughTheInputQueue) {
    // Only the title screen's handler takes the events here.
    client().UnregisterInputHandler(ClientInputHandler::INPUT_SLOT);
    // Events wait in the queue until Dispatch hands them to the registered handlers in order, so
    // the handler's state is checked after a Dispatch and not after the call that queued the
    // event.
    input::InputEventQueue& events = client().GetInputEventQueue();
    TitleScreen::m_loginscreen = SCREEN_LOGIN;

    // Before any reset a press of pointer 0 clicks.
    client().RegisterInputHandler(&handler(), 2);
    ASSERT_TRUE(handler().GetPressMode());
    events.PointerPress(0, 1, 10, 20, 0);
    events.Dispatch();
    EXPECT_TRUE(handler().GetClicked());

    // Attached, clicks come on release, and only of pointer 0.
    TitleScreen::AttachInputHandler();
    // Clears the click made by the press above; otherwise GetClicked would already be true before
    // the release that is being tested.
    handler().ResetInteractionState();
    EXPECT_FALSE(handler().GetPressMode());
    events.PointerPress(0, 1, 30, 40, 0);
    events.Dispatch();
    EXPECT_FALSE(handler().GetClicked());
    events.MouseMove(35, 45, 0);
    events.PointerRelease(0, 1, 36, 46, 0);
    events.MouseMove(90, 90, 0);  // a registered click keeps its place
    events.PointerRelease(0, 0, 99, 99, 0);  // and later clicks are ignored
    events.Dispatch();
    EXPECT_TRUE(handler().GetClicked());
    EXPECT_EQ(handler().GetPointerX(), 36);
    EXPECT_EQ(handler().GetPointerY(), 46);
    handler().ResetInteractionState();
    events.MouseMove(90, 91, 0);
    // Pointer 1 makes a full press and release without a click. It also becomes the last pointer
    // pressed, so the release of pointer 0 after it does not count either, and the position stays
    // at the last mouse move, (90, 91).
    events.PointerPress(1, 1, 50, 50, 0);
    events.PointerRelease(1, 1, 50, 50, 0);
    events.PointerRelease(0, 1, 50, 50, 0);  // pointer 1 was the last pressed
    events.Dispatch();
    EXPECT_FALSE(handler().GetClicked());
    EXPECT_EQ(handler().GetPointerX(), 90);
    EXPECT_EQ(handler().GetPointerY(), 91);

    // Typing and the focus reach the fields through the queue as well.
    events.KeyboardInputFocusChange(1, 0);
    events.KeyTyped(u'\u20AC', 0);
    events.Dispatch();
    EXPECT_EQ(TitleScreen::m_loginPass, "\x80");
    TitleScreen::m_loginscreen = SCREEN_PLAY_NOW;  // focus moves only on the login form
    events.KeyboardInputFocusChange(0, 0);
    events.Dispatch();
    EXPECT_EQ(TitleScreen::m_loginSelect, 1);

    TitleScreen::DetachInputHandler();
    events.KeyTyped(u'a', 0);
    events.Dispatch();
    EXPECT_EQ(TitleScreen::m_loginPass, "\x80");
}

TEST_F(TitleScreenInputTest, InputFormsAndTheirKeyboards) {
    ApplicationContext& context = *client().GetApplicationContext();
    TitleScreen::m_loginUser = "someone";
    struct Case {
        void (*setup)();
        int32_t type;
        int keyboardField0;
    };
    const Case cases[] = {{&TitleScreen::SetupUserPassInputForm, 0, 4},
                          {&TitleScreen::SetupAuthenticatorInputForm, 1, 1},
                          {&TitleScreen::SetupAccountAppealInputForm, 3, 4},
                          {&TitleScreen::SetupDobInputForm, 4, 6}};
    // The forms are set up one after another without closing the one before, so each setup must
    // also replace the active form; a leftover would show through its type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        c.setup();
        ASSERT_TRUE(context.GetActiveInputForm());
        EXPECT_EQ(context.GetActiveInputForm()->GetFormType(), c.type);
        EXPECT_EQ(context.GetActiveInputForm()->GetKeyboardType(0), c.keyboardField0);
    }
    EXPECT_EQ(input::InputForm(0).GetKeyboardType(1), 2);  // the password
    EXPECT_EQ(input::InputForm(2).GetKeyboardType(0), 0);

    // Selecting a login field without a form makes the login form first.
    context.CloseActiveInputForm();
    ASSERT_FALSE(context.GetActiveInputForm());
    TitleScreen::SelectPasswordField();
    EXPECT_EQ(TitleScreen::m_loginSelect, 1);
    ASSERT_TRUE(context.GetActiveInputForm());
    EXPECT_EQ(context.GetActiveInputForm()->GetFormType(), 0);
    TitleScreen::SelectUsernameField();
    EXPECT_EQ(TitleScreen::m_loginSelect, 0);
    // This platform shows no on-screen keyboard, so no field keeps the focus.
    EXPECT_EQ(context.GetActiveInputForm()->GetFocusedFieldIndex(), -1);
}

}  // namespace
}  // namespace tvk::quellmark
