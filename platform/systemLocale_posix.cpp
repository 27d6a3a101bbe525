/*
 * Formats dates and names through one locale handle, opened on first use and shared by every call,
 * so the process-wide locale stays as it is. A time point becomes local broken-down time in
 * localTime; format then has strftime_l write it by the locale's rules and toUtf8 convert the
 * bytes from the locale's codeset.
 */
#include "platform/systemLocale.h"

#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace platform {
namespace {

// The user's locale as the environment names it. A locale the system has not
// generated cannot be opened; the program then falls back to the neutral C
// conventions rather than failing.
locale_t userLocale()
{
    static const locale_t locale = [] {
        locale_t opened = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
        if (!opened)
            opened = ::newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!opened)
            opened = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return opened;
    }();
    return locale;
}

std::string toUtf8(const std::string& localText)
{
    const char* codeset = ::nl_langinfo_l(CODESET, userLocale());
    // ANSI_X3.4-1968 is plain ASCII, whose bytes are already valid UTF-8.
    if (!codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return localText;
    iconv_t converter = ::iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return localText;
    std::string input = localText;
    // Room for four bytes per input byte, plus four: 10 bytes in give 44. If 12 are written,
    // outLeft ends at 32 and the text is cut to 44 - 32 = 12.
    std::string output(input.size() * 4 + 4, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t converted = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    if (converted == static_cast<size_t>(-1))
        return localText;
    output.resize(output.size() - outLeft);
    return output;
}

std::string format(const char* pattern, const std::tm& time)
{
    char buffer[256];
    // A result that does not fit in the buffer gives length 0, and so an empty text.
    const size_t length = ::strftime_l(buffer, sizeof buffer, pattern, &time, userLocale());
    return toUtf8(std::string(buffer, length));
}

} // namespace

std::tm localTime(TimePoint time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    return local;
}

std::string shortDate(const std::tm& time)
{
    return format("%x", time);
}

std::string longTime(const std::tm& time)
{
    return format("%X", time);
}

std::string longMonthName(int month)
{
    std::tm time {};
    // tm_mon counts from 0: December, 12, is stored as 11.
    time.tm_mon = month - 1;
    time.tm_mday = 1;
    return format("%B", time);
}

std::string longWeekdayName(int weekday)
{
    std::tm time {};
    time.tm_wday = weekday;
    return format("%A", time);
}

char decimalSeparator()
{
    const char* radix = ::nl_langinfo_l(RADIXCHAR, userLocale());
    // A separator longer than one byte cannot be returned as a char, so it becomes a point, as
    // does an empty one.
    return radix && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
}

std::optional<std::string> toAnsiCodePage(std::string_view)
{
    return std::nullopt;
}

} // namespace platform
