// The date-of-birth screen's eight boxes (DD MM YYYY) and the check that
// turns them into the day number the login carries: a real calendar date,
// and 13 years old by the local calendar or the under-13 value.
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/vd2lib/constants/dob_constants.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {

// One string per digit in the order DD MM YYYY, so index 4 is the first digit of the year. An
// empty string marks a box that is not filled yet.
std::array<std::string, 8> TitleScreen::m_dobCharacters;
int32_t TitleScreen::m_currentDobCharacter = 0;

namespace {

constexpr int32_t DOB_BOXES = 8;
constexpr int32_t DOB_BOX_STEP = 35;
// After the day and the month a "/" is drawn between the boxes.
constexpr int32_t DOB_BOX_STEP_AFTER_SEPARATOR = 50;
constexpr int32_t DOB_BOX_WIDTH = 30;
// Birth dates before 1970 give negative times too, so compare with these exact values and don't
// test for below zero.
constexpr int64_t DOB_MISSING_CHARACTERS = -2;
constexpr int64_t DOB_NOT_A_DATE = -1;
constexpr int32_t SECONDS_PER_DAY = 86400;

time_t SystemClock() { return std::time(nullptr); }
TitleScreen::Clock g_clock = &SystemClock;

// The boxes from..from+count-1 as a decimal number; false on a non-digit.
bool ParseBoxes(int32_t from, int32_t count, int32_t& value) {
    // Boxes "1", "9", "9", "0" build up as 1, 19, 199, 1990.
    value = 0;
    for (int32_t i = from; i < from + count; ++i) {
        const std::string& box = TitleScreen::m_dobCharacters[size_t(i)];
        if (box.size() != 1 || box[0] < '0' || box[0] > '9') return false;
        value = value * 10 + (box[0] - '0');
    }
    return true;
}

}  // namespace

// A null clock restores the system one, so g_clock can be called without a test.
void TitleScreen::SetClock(Clock clock) { g_clock = clock != nullptr ? clock : &SystemClock; }

int32_t TitleScreen::GetCurrentDobInputBoxFromCoordinates(int32_t start, int32_t x) {
    // Only right edges are tested, so a gap belongs to the box after it. With start 100, box 1
    // ends at 165 and box 2 begins at 185, so x 170 gives 2. Past the last box the result is 0.
    for (int32_t i = 0; i < DOB_BOXES; ++i) {
        if (start + DOB_BOX_WIDTH >= x) return i;
        start += i == 1 || i == 3 ? DOB_BOX_STEP_AFTER_SEPARATOR : DOB_BOX_STEP;
    }
    return 0;
}

void TitleScreen::TypeDobDigit(char digit) {
    if (m_backgroundMode || digit < '0' || digit > '9') return;
    m_dobCharacters[size_t(m_currentDobCharacter)] = std::string(1, digit);
    // The index stops at 7, so further digits overwrite the last box.
    if (m_currentDobCharacter < DOB_BOXES - 1) ++m_currentDobCharacter;
}

void TitleScreen::ClearDobCharacters() {
    for (std::string& box : m_dobCharacters) box.clear();
}

bool TitleScreen::DateOfBirthIsValid(int32_t day, int32_t month, int32_t year, time_t& time) {
    struct tm local {};
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    // Noon keeps the time clear of clock changes around midnight, and tm_isdst -1 lets mktime work
    // out daylight saving for that date.
    local.tm_hour = 12;
    local.tm_isdst = -1;
    time = mktime(&local);
    if (time == static_cast<time_t>(-1)) return false;
    // mktime rolls 31/02 over into March: only a date that comes back
    // unchanged is one.
    struct tm back {};
    if (localtime_r(&time, &back) == nullptr) return false;
    // 31/02/2001 comes back as 03/03/2001 and fails here.
    return back.tm_mday == day && back.tm_mon == month - 1 && back.tm_year == year - 1900;
}

int64_t TitleScreen::GetDobFromUserInput() {
    // Tested before parsing, so a half-filled row gets the missing-characters message and not the
    // format one.
    for (const std::string& box : m_dobCharacters)
        if (box.empty()) return DOB_MISSING_CHARACTERS;
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    if (!ParseBoxes(0, 2, day) || !ParseBoxes(2, 2, month) || !ParseBoxes(4, 4, year)) return DOB_NOT_A_DATE;
    time_t time = 0;
    if (!DateOfBirthIsValid(day, month, year, time)) return DOB_NOT_A_DATE;
    return static_cast<int64_t>(time);
}

time_t TitleScreen::GetDate13YearsAgo() {
    const time_t now = g_clock();
    struct tm local {};
    localtime_r(&now, &local);
    local.tm_year -= 13;
    // The limit is the midnight that ends today's date 13 years ago. On 10 June 2024 it is 11 June
    // 2011 00:00, so a birth at noon on 10 June 2011 passes and one a day later doesn't.
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return mktime(&local);
}

bool TitleScreen::CheckPlayerIsOver13(time_t time) { return time <= GetDate13YearsAgo(); }

bool TitleScreen::CheckAndSetDobInput() {
    const int64_t dob = GetDobFromUserInput();
    if (dob == DOB_NOT_A_DATE) {
        const constants::text::TextTriple& error = constants::text::triple::dobDateFormatError;
        SendToDobScreenWithErrorMessage(error.a, error.b, error.c);
        return false;
    }
    if (dob == DOB_MISSING_CHARACTERS) {
        const constants::text::TextTriple& error = constants::text::triple::dobDateCharactersMissingError;
        SendToDobScreenWithErrorMessage(error.a, error.b, error.c);
        return false;
    }
    // Being under 13 is no input error: the marker value is stored and the result is still true.
    if (CheckPlayerIsOver13(static_cast<time_t>(dob)))
        m_dobInput = static_cast<int32_t>(dob / SECONDS_PER_DAY - constants::DobConstants::DAY_ZERO_SINCE_EPOCH);
    else
        m_dobInput = constants::DobConstants::DOB_U13_UNKNOWN_DOB;
    return true;
}

void TitleScreen::SendToDobScreenWithErrorMessage(const std::string& line1, const std::string& line2,
                                                  const std::string& line3) {
    m_loginscreen = LOGINSCREEN_DATE_OF_BIRTH;
    LoginMes(line1, line2, line3);
}

}  // namespace tvk::quellmark
