/*
 * Puts operating-system services behind functions with the same signatures everywhere, each with a
 * Windows and a POSIX branch chosen when compiling where the two differ. On Windows, system text
 * is fetched in wide characters and handed on as UTF-8 by way of std::filesystem::path. Most
 * functions stand alone; the one piece of shared state is stopSignal, which the handler installed
 * by CatchStopSignals sets and StopSignalReceived polls. Failures come back as a null pointer, an
 * empty optional or a fallback value, not as a message to the user.
 */
#include "common/Platform.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <iconv.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace tenkova {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  // Widening char by char is right for ASCII modes such as "rb".
  std::wstring wideMode(mode, mode + std::strlen(mode));
  return ::_wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

std::string PathToUtf8(const std::filesystem::path& path) {
  // u8string() yields char8_t in C++20, hence the copy into a plain string; the bytes stay the
  // same.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  // The char8_t type tells path that the bytes are UTF-8; plain chars would be read in the native
  // narrow encoding on Windows.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  // argv is in the process's code page on Windows and may have lost characters, so the wide
  // command line is split again. The result is one block, freed by a single LocalFree; a null
  // result gives an empty list.
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 0; wide && i < count; ++i) arguments.push_back(PathToUtf8(std::filesystem::path(wide[i])));
  if (wide) ::LocalFree(wide);
#else
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
#endif
  return arguments;
}

void UseUtf8Console() {
#ifdef _WIN32
  ::SetConsoleOutputCP(CP_UTF8);
#endif
}

bool IsHiddenFile(const std::filesystem::path& path) {
#ifdef _WIN32
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // A file whose attributes cannot be read counts as visible.
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
  // Just the last component counts: "a/.b" is hidden, "a/.b/c" is not.
  const std::string name = path.filename().native();
  return !name.empty() && name[0] == '.';
#endif
}

namespace {

#ifdef _WIN32
// A system text without the line end (and blanks) it comes with.
std::string TrimmedUtf8(std::wstring text) {
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return PathToUtf8(std::filesystem::path(text));
}
#endif

}  // namespace

std::string ErrorText(int errorNumber) {
#ifdef _WIN32
  if (const wchar_t* text = ::_wcserror(errorNumber)) return TrimmedUtf8(text);
#endif
  return std::generic_category().message(errorNumber);
}

std::string ErrorText(const std::error_code& error) {
#ifdef _WIN32
  // Windows error codes live in the system category; generic errors are errno values and go to the
  // overload above. Other categories supply their own message.
  if (error.category() == std::system_category()) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to its own buffer in text, hence the cast
    // of its address and the LocalFree below. IGNORE_INSERTS leaves marks such as %1 alone, since
    // no arguments are passed for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string utf8;
    if (length > 0 && text != nullptr) utf8 = TrimmedUtf8(std::wstring(text, length));
    if (text != nullptr) ::LocalFree(text);
    // An empty text falls through to the library's message.
    if (!utf8.empty()) return utf8;
  } else if (error.category() == std::generic_category()) {
    return ErrorText(error.value());
  }
#endif
  return error.message();
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return ::_isatty(::_fileno(stream)) != 0;
#else
  return ::isatty(::fileno(stream)) != 0;
#endif
}

void SetBinaryMode(std::FILE* stream) {
#ifdef _WIN32
  ::_setmode(::_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

namespace {

// The type a signal handler may write by the language's rules. Nothing sets it back to 0, so a
// stop request stays in force.
volatile std::sig_atomic_t stopSignal = 0;

#ifdef _WIN32
BOOL WINAPI OnConsoleControl(DWORD type) {
  // Other events, such as logoff, are left to the next handler.
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
  if (stopSignal) return FALSE;  // the second request: the default, which ends the program
  stopSignal = 1;
  return TRUE;
}
#else
// Sets the flag and nothing more, since few calls are allowed inside a signal handler; the work
// has to poll StopSignalReceived.
void OnStopSignal(int) { stopSignal = 1; }
#endif

}  // namespace

void CatchStopSignals() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the next one has its default effect
  // The reset applies to each signal separately: after one SIGINT, a first SIGTERM is still
  // caught.
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(number, &action, nullptr);
#endif
}

bool StopSignalReceived() { return stopSignal != 0; }

namespace {

// Seconds from 1970-01-01 to the calendar moment of t, read as if it were
// UTC (days from the civil date, Howard Hinnant's algorithm): the
// difference of a local and a UTC reading of one instant is the offset.
std::int64_t CalendarSeconds(const std::tm& t) {
  const std::int64_t month = t.tm_mon + 1;
  // The year is counted from March, which puts the leap day at its end; January and February
  // belong to the year before.
  const std::int64_t year = t.tm_year + 1900 - (month <= 2 ? 1 : 0);
  // Eras are blocks of 400 years; subtracting 399 makes the division round down for negative
  // years.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0: April gives 155 / 5 =
  // 31, May 308 / 5 = 61.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + t.tm_mday - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era has 146097 days. For 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306,
  // dayOfEra 135080, and 584388 + 135080 - 719468 = 0.
  const std::int64_t days = era * 146097 + dayOfEra - 719468;
  return ((days * 24 + t.tm_hour) * 60 + t.tm_min) * 60 + t.tm_sec;
}

}  // namespace

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
#ifdef _WIN32
  ::localtime_s(&local, &now);
  ::gmtime_s(&utc, &now);
#else
  ::localtime_r(&now, &local);
  ::gmtime_r(&now, &utc);
#endif
  // Whole calendar moments are compared, so a date change between the two is covered: 09:00 local
  // against 00:00 UTC gives 540, written +09:00.
  const std::int64_t offset = (CalendarSeconds(local) - CalendarSeconds(utc)) / 60;  // minutes east of UTC
  // The sign is written apart, so -210 minutes splits into 3 and 30 and reads -03:30.
  const std::int64_t size = offset < 0 ? -offset : offset;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+',
                static_cast<int>(size / 60), static_cast<int>(size % 60));
  return text;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered first.
  if (utf8.empty()) return std::string();
#ifdef _WIN32
  // A call without an output buffer measures, the next one converts. MB_ERR_INVALID_CHARS makes
  // malformed UTF-8 fail instead of being replaced.
  const int wideSize = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                             static_cast<int>(utf8.size()), nullptr, 0);
  if (wideSize <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), wideSize);
  BOOL usedDefault = FALSE;
  // Best-fit look-alikes are turned off, so a character without a CP932 code sets usedDefault and
  // the whole text is refused.
  const int size = ::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, nullptr, 0,
                                         nullptr, &usedDefault);
  if (size <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, bytes.data(), size, nullptr,
                        &usedDefault);
  if (usedDefault) return std::nullopt;
  return bytes;
#else
  iconv_t converter = ::iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string input(utf8);
  std::string bytes(input.size() * 2 + 4, '\0');  // CP932 never needs more bytes than UTF-8
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = bytes.data();
  std::size_t outLeft = bytes.size();
  // On an error iconv returns -1 as a size_t, which is not 0 either, so the test below catches
  // both cases.
  const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
  ::iconv_close(converter);
  // A count above zero means characters were replaced by look-alikes: refused too.
  if (done != 0 || inLeft != 0) return std::nullopt;
  bytes.resize(bytes.size() - outLeft);
  return bytes;
#endif
}

int UsableCores() {
#ifdef _WIN32
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    int count = 0;
    // Each step clears the lowest set bit: 1100 becomes 1000, then 0, a count of 2.
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the processors this thread may run on, which can be fewer than the machine has; a
  // failed call falls through to the general count.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency() may return 0 for unknown; callers get at least 1.
  return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace tenkova
